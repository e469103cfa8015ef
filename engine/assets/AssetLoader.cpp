/*
 * Loads assets by address, each with the assets it depends on, and builds prefabs and scenes from
 * them. An address has one entry, which goes from parsing to waiting for its dependencies to ready
 * or failed. Workers, or the caller in inline mode, only read and parse; the results are collected
 * in the asset phase, where entries change state and wake the entries waiting for them. A
 * synchronous load takes the same steps at once and makes any queued parse of the same file stale.
 * Decoded bytes and built objects are charged to a scene's budget and given back when a load or
 * build fails.
 */
#include "engine/assets/AssetLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/LoadBudget.h"
#include "engine/assets/ObjectFile.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

constexpr int kWorkers = 2;

struct ConversionEntry {
  const std::type_info* to;
  AssetLoader::Conversion convert;
};
std::vector<ConversionEntry>& Conversions() {
  static std::vector<ConversionEntry> list;
  return list;
}

// Cuts at the first dot, not the last, so "levels/Road.scene.json" gives "Road".
std::string SceneNameOf(const std::string& address) {
  size_t slash = address.rfind('/');
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// Returns false with one fault added. Existence, file type and size are checked before opening, so
// an oversized file costs no memory.
bool ReadAssetFile(const std::string& path, std::string& bytes, std::vector<AssetFault>& faults,
                   const std::string& address) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    // A name one letter or a case away from a file beside it is most likely that file.
    const fs::path where(path);
    faults.push_back({address, {}, {}, "no asset at this address (no file " + path + ")" +
                                         DidYouMean(where.filename().string(), FileNamesIn(where.parent_path().string()))});
    return false;
  }
  if (!fs::is_regular_file(status)) {
    faults.push_back({address, {}, {}, "is not a plain file (" + path + ")"});
    return false;
  }
  uint64_t size = fs::file_size(path, ec);
  uint64_t limit = AssetLimits::Current().maxFileBytes;
  // When the size cannot be found, `size` holds no real size; `ec` is tested first so that this is
  // reported as unreadable below and not as too large.
  if (!ec && size > limit) {
    faults.push_back({address, {}, {}, "file too large: " + std::to_string(size) + " bytes; asset files are limited to " +
                                           std::to_string(limit) + " bytes"});
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (ec || !file) {
    faults.push_back({address, {}, {}, "cannot be read (" + path + ")"});
    return false;
  }
  // One read of the size found; a file that grew meanwhile is read to its end (and the cap
  // still holds).
  bytes.resize(static_cast<size_t>(size));
  file.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank since its size was taken yields fewer bytes; the zeros that resize put
  // behind them are cut off.
  bytes.resize(static_cast<size_t>(file.gcount()));
  if (!file.bad() && file.peek() != std::ifstream::traits_type::eof()) {
    std::ostringstream rest;
    rest << file.rdbuf();
    bytes += std::move(rest).str();
    if (bytes.size() > limit) {
      faults.push_back({address, {}, {}, "file too large: it grew past " + std::to_string(limit) + " bytes while read"});
      return false;
    }
  }
  if (file.bad()) {
    faults.push_back({address, {}, {}, "cannot be read (" + path + ")"});
    return false;
  }
  return true;
}

// Conversions are tried in the order they were registered. The constant result lets a static
// initialiser make the call.
bool AssetLoader::RegisterConversion(const std::type_info& to, Conversion convert) {
  Conversions().push_back({&to, std::move(convert)});
  return true;
}

// Only a headless engine starts inline; with no engine at all the loader is threaded and reads
// from "assets".
AssetLoader::AssetLoader() {
  Engine* engine = Engine::TryCurrent();
  mode_ = engine && engine->Config().headless ? Mode::Inline : Mode::Threaded;
#ifdef __EMSCRIPTEN__
  mode_ = Mode::Inline;  // no threads on the web: files are read at the ask, callbacks still a frame later
#endif
  catalog_.SetRoot(engine ? engine->Config().assetsDir : std::string("assets"));
  if (mode_ == Mode::Threaded) SetMode(mode_);
}

// Queued jobs are thrown away, but one already running is waited for, since it still writes to
// members of the loader. The flag is set under the mutex so that a worker about to sleep cannot
// miss it.
AssetLoader::~AssetLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

// Switching to inline leaves running workers alone: they finish what is queued, and switching back
// reuses them.
void AssetLoader::SetMode(Mode mode) {
#ifdef __EMSCRIPTEN__
  mode = Mode::Inline;
#endif
  mode_ = mode;
  if (mode == Mode::Threaded && workers_.empty())
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { WorkerMain(); });
}

void AssetLoader::WorkerMain() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, since the job takes `mutex_` itself to hand in its result.
    job();
  }
}

// Entries are held by pointer, so an Entry& stays valid while others are added. Only Evict removes
// one.
AssetLoader::Entry* AssetLoader::FindEntry(const std::string& address) {
  auto it = entries_.find(address);
  return it == entries_.end() ? nullptr : it->second.get();
}
const AssetLoader::Entry* AssetLoader::FindEntry(const std::string& address) const {
  auto it = entries_.find(address);
  return it == entries_.end() ? nullptr : it->second.get();
}

// Finds or creates the entry for an address. With `dispatch` false the entry is left unread for
// Settle to parse on the spot; job 0 marks one whose reading has not begun, so a later call can
// still dispatch it.
AssetLoader::Entry& AssetLoader::Start(const std::string& address, bool dispatch, std::shared_ptr<LoadBudget> budget) {
  if (Entry* e = FindEntry(address)) {
    // An entry that still owes an answer to a request or a waiter is not reset, or they would be
    // told about the new load in place of the failed one.
    if (e->state == State::Failed && e->overBudget && e->requests.empty() && e->waiters.empty()) {
      // Refused on a scene's budget, not for anything in the file: read it again for this load.
      e->state = State::Parsing;
      e->job = 0;
      e->faults.clear();
      e->cause.clear();
      e->dependencies.clear();
      e->converted.clear();
      e->overBudget = false;
      e->budget = budget ? std::move(budget) : ActiveBudget();
    }
    if (dispatch && e->state == State::Parsing && e->job == 0) Dispatch(*e);
    return *e;
  }
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.address = address;
  e.budget = budget ? std::move(budget) : ActiveBudget();
  // Stored before the address is resolved, so a bad address keeps its entry and fault too, and
  // Complete can find it.
  entries_.emplace(address, std::move(owned));
  AssetCatalog::Location location;
  std::string error;
  if (!catalog_.Resolve(address, location, error)) {
    Fail(e, {{address, {}, {}, error}});
    return e;
  }
  e.path = location.path;
  e.kind = location.kind;
  if (dispatch) Dispatch(e);
  return e;
}

// Runs on a worker or on the main thread, so it works from its arguments alone and never looks at
// an entry.
ParseOutput AssetLoader::ReadAndParse(const std::string& address, const std::string& path, const AssetKind& kind,
                                      LoadBudget* budget) {
  ParseOutput out;
  std::string data;
  if (!ReadAssetFile(path, data, out.faults, address)) return out;
  try {
    kind.parse(ParseInput{address, path, data, budget}, out);
  } catch (const std::exception& ex) {
    out.Fail(address, std::string("could not be read: ") + ex.what());
  }
  // A parse that gives neither an asset nor a fault counts as failed, so OnParsed may use the
  // asset whenever there are no faults.
  if (out.faults.empty() && !out.asset) out.Fail(address, "could not be read as " + kind.name);
  return out;
}

// Each read gets a new job number, and a result whose number is no longer the entry's is dropped.
// `awaited_` counts results still to be collected, stale ones included.
void AssetLoader::Dispatch(Entry& e) {
  e.state = State::Parsing;
  e.job = nextJob_++;
  ++e.reads;
  ++awaited_;
  Wake(kAssetPhase);
  // Even when parsed here, the result goes through `parsed_`, so the entry moves on in the asset
  // phase and not inside the caller. The lock is needed because workers from an earlier threaded
  // mode may still be handing in theirs.
  if (mode_ == Mode::Inline) {
    ParseOutput out = ReadAndParse(e.address, e.path, *e.kind, e.budget.get());
    std::lock_guard lock(mutex_);
    parsed_.push_back({e.address, e.job, std::move(out), e.budget});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++inFlight_;
    // The job copies all it needs, since its entry may be settled and evicted before the job runs;
    // sharing the budget keeps that alive as well.
    jobs_.push_back([this, address = e.address, path = e.path, kind = e.kind, job = e.job, budget = e.budget] {
      ParseOutput out = ReadAndParse(address, path, *kind, budget.get());
      std::lock_guard lock(mutex_);
      parsed_.push_back({address, job, std::move(out), budget});
      --inFlight_;
    });
  }
  wake_.notify_one();
}

void AssetLoader::Settle(Entry& root) {
  // An entry marked `resolving` is already in the hands of an outer Settle, which will finish it.
  if (root.state == State::Ready || root.state == State::Failed || root.resolving) return;
  // Every file `root` needs, parsed here one after another; each finishes as its dependencies
  // do (Complete), so a deep chain of prefabs costs no stack.
  std::vector<Entry*> marked{&root};
  std::vector<Entry*> work{&root};
  root.resolving = true;
  while (!work.empty()) {
    Entry& e = *work.back();
    work.pop_back();
    if (e.state == State::Parsing) {
      // A parse queued on a worker is superseded; its result will be dropped.
      e.job = nextJob_++;
      ++e.reads;
      OnParsed(e, ReadAndParse(e.address, e.path, *e.kind, e.budget.get()), true);
    }
    if (e.state != State::Waiting) continue;
    for (const auto& dep : e.dependencies) {
      Entry* d = &Start(dep.address, false, e.budget);
      // The mark keeps a file from being listed twice, which also ends the walk when assets name
      // each other.
      if (d->resolving || (d->state != State::Parsing && d->state != State::Waiting)) continue;
      d->resolving = true;
      marked.push_back(d);
      work.push_back(d);
    }
  }
  for (Entry* m : marked) m->resolving = false;
  // A file stands ahead of what it needs in this list, so its first try often does nothing. When
  // its last dependency completes it is queued again, and the drain below picks it up.
  for (Entry* m : marked) TryFinish(*m, true);
  // Even when called from inside a finish, what this settled is finished before returning.
  bool was = draining_;
  draining_ = false;
  DrainFinishes();
  draining_ = was;
}

// Takes a parse result on the main thread. `now` is true when Settle is driving: new dependencies
// are then created but not dispatched, as Settle reads them itself.
void AssetLoader::OnParsed(Entry& e, ParseOutput output, bool now) {
  // Stored before the faults are looked at, so that a failure gives back what the parse had
  // already taken.
  e.budgetBytes = output.budgetBytes;
  if (!output.faults.empty()) {
    e.overBudget = output.overBudget;
    return Fail(e, std::move(output.faults));
  }
  e.asset = std::move(output.asset);
  e.dependencies = std::move(output.dependencies);
  // `prepare` may add to the dependencies, so it must come before the cycle search and before any
  // of them is started.
  if (e.kind->prepare) {
    std::vector<AssetFault> faults;
    AssetContext context{e.address, *this, faults, e.dependencies};
    e.kind->prepare(*e.asset, context);
    if (!faults.empty()) return Fail(e, std::move(faults));
  }
  // Set before the search, which follows only waiting entries. It also tells assets that merely
  // refer to this one that it now exists.
  e.state = State::Waiting;
  std::vector<std::string> chain;
  if (FindNestedCycle(e.address, e.address, chain)) {
    // Every prefab of the cycle fails, each with the cycle told from itself; all are marked
    // before any completes, so none reports the others as merely "did not load".
    std::vector<std::string> cycle{e.address};
    std::vector<Entry*> members;
    // The chain comes innermost first. For A -> B -> C -> A it is A, C, B; read backwards without
    // its first element it gives the cycle A, B, C, and B is then told "B -> C -> A -> B".
    for (auto it = chain.rbegin(); it + 1 != chain.rend(); ++it) cycle.push_back(*it);
    for (size_t i = 0; i < cycle.size(); ++i) {
      Entry* member = FindEntry(cycle[i]);
      if (!member || member->state != State::Waiting) continue;
      std::string text;
      for (size_t k = 0; k <= cycle.size(); ++k) text += (k ? " -> " : "") + cycle[(i + k) % cycle.size()];
      const std::string& next = cycle[(i + 1) % cycle.size()];
      AssetFault where{member->address, {}, "prefab", {}};
      for (const auto& dep : member->dependencies)
        if (dep.nested && dep.address == next) where = dep.where;
      where.reason = "nested prefabs form a cycle: " + text;
      MarkFailed(*member, {where});
      members.push_back(member);
    }
    for (Entry* m : members) Complete(*m);
    return;
  }
  // An address named by many fields is started once. The asset's own address is skipped: a plain
  // reference to itself needs no wait, and a nested one was caught as a cycle above.
  std::unordered_set<std::string> seen;
  for (const auto& dep : std::vector<AssetDependency>(e.dependencies)) {
    if (!seen.insert(dep.address).second || dep.address == e.address) continue;
    // When settling now, Settle parses `d` next; either way `e` goes on when `d` completes.
    Entry& d = Start(dep.address, !now, e.budget);
    if (d.state == State::Parsing || d.state == State::Waiting) {
      if (std::find(d.waiters.begin(), d.waiters.end(), e.address) == d.waiters.end()) d.waiters.push_back(e.address);
    }
    if (e.state != State::Waiting) return;  // failed meanwhile (a cycle found from below)
  }
  // Those that only reference this asset can go on now that it exists.
  for (const auto& w : std::vector<std::string>(e.waiters))
    if (Entry* we = FindEntry(w); we && we != &e) TryFinish(*we, now);
  // Finishes at once when there is nothing left to wait for; otherwise this does nothing, and the
  // last dependency to complete brings the entry back.
  TryFinish(e, now);
}

// Searching from the entry that has just begun waiting is enough, because the last member of a
// cycle to be parsed is the one that closes it.
bool AssetLoader::FindNestedCycle(const std::string& from, const std::string& at, std::vector<std::string>& chain) const {
  // Depth first along nested prefabs still waiting, with a stack of its own (chains are long).
  struct Frame {
    const Entry* entry;
    size_t next;
  };
  std::unordered_set<std::string> visited;
  std::vector<Frame> stack;
  auto enter = [&](const std::string& address) {
    const Entry* e = FindEntry(address);
    if (e && (e->state == State::Waiting || address == from)) stack.push_back({e, 0});
  };
  enter(at);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.entry->dependencies.size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before `enter` is called, since pushing a frame may move the stack and
    // leave `f` dangling.
    const AssetDependency& dep = f.entry->dependencies[f.next++];
    if (!dep.nested) continue;
    if (dep.address == from) {
      // Innermost first: from, then the prefabs back up to (not including) `at`.
      chain.push_back(dep.address);
      // With A, B, C on the stack and C naming A, this adds C, then B, behind the A already there.
      for (size_t i = stack.size(); i-- > 1;) chain.push_back(stack[i].entry->address);
      return true;
    }
    if (visited.insert(dep.address).second) enter(dep.address);
  }
  return false;
}

// May be called at any time: it does nothing unless the entry is waiting and every dependency is
// far enough along.
void AssetLoader::TryFinish(Entry& e, bool now) {
  (void)now;
  if (e.state != State::Waiting) return;
  std::vector<AssetFault> faults;
  std::string cause;
  bool overBudget = false;
  for (const auto& dep : e.dependencies) {
    const Entry* d = FindEntry(dep.address);
    if (d == &e && !dep.nested) continue;
    // OnParsed is still starting the dependencies one by one, and this one has no entry yet.
    if (!d) return;
    // Failures are gathered rather than returned at once, so when the others have settled a single
    // report names every dependency that failed.
    if (d->state == State::Failed) {
      AssetFault f = dep.where;
      f.reason = (dep.nested ? "prefab '" : "asset '") + dep.address + "' did not load: " + d->cause;
      if (cause.empty()) cause = d->cause;
      overBudget = overBudget || d->overBudget;
      faults.push_back(std::move(f));
      continue;
    }
    // A nested prefab must be ready, while for a plain reference it is enough that the asset was
    // parsed. Without that, two assets naming each other would wait forever.
    bool satisfied = d->state == State::Ready || (!dep.nested && d->state == State::Waiting);
    if (!satisfied) return;
  }
  if (!faults.empty()) {
    // Passed up so that a parent which failed only through a budget refusal below it can also be
    // read again by a later load.
    e.overBudget = overBudget;
    return Fail(e, std::move(faults), std::move(cause));
  }
  if (e.kind->finish) {
    AssetContext context{e.address, *this, faults, e.dependencies};
    e.kind->finish(*e.asset, context);
    if (!faults.empty()) return Fail(e, std::move(faults));
  }
  // The address is set and the state changed before Complete, which lets waiters run that test
  // this state.
  e.asset->SetAddress(e.address);
  e.state = State::Ready;
  Complete(e);
}

// Records a failure without telling anyone, so Complete must follow. The byte count is cleared
// once given back, or Evict would give it back a second time. The cause is the bare reason for a
// fault in this file, and the full text when the fault lies in another.
void AssetLoader::MarkFailed(Entry& e, std::vector<AssetFault> faults, std::string cause) {
  e.state = State::Failed;
  e.asset.reset();
  if (e.budget) e.budget->GiveBytes(e.budgetBytes);
  e.budgetBytes = 0;
  e.faults = std::move(faults);
  // A failure passed up a chain names its first cause only, so messages stay short.
  if (!cause.empty()) e.cause = std::move(cause);
  else if (e.faults.empty()) e.cause = "failed";
  else e.cause = e.faults.front().file == e.address ? e.faults.front().reason : e.faults.front().ToString();
  Log::Error("assets", Summarize(e.faults));
}

void AssetLoader::Fail(Entry& e, std::vector<AssetFault> faults, std::string cause) {
  MarkFailed(e, std::move(faults), std::move(cause));
  Complete(e);
}

// To be called once the entry is ready or failed. Answers are queued and look the entry up again
// by address, because it may be evicted before they run; the caller then gets null.
void AssetLoader::Complete(Entry& e) {
  auto requests = std::move(e.requests);
  e.requests.clear();
  std::string address = e.address;
  for (auto& r : requests)
    Queue([this, address, r = std::move(r)]() mutable {
      if (Entry* entry = FindEntry(address)) Deliver(*entry, r);
      else if (r.done && !r.Dropped()) r.done(nullptr);
    });
  // Waiters go into a queue instead of being finished from here, so a long chain of prefabs does
  // not recurse.
  for (auto& w : e.waiters) finishQueue_.push_back(std::move(w));
  e.waiters.clear();
  DrainFinishes();
}

void AssetLoader::DrainFinishes() {
  if (draining_) return;  // the outer drain takes what was queued
  draining_ = true;
  while (!finishQueue_.empty()) {
    std::string address = std::move(finishQueue_.front());
    finishQueue_.pop_front();
    // When C completes it queues B, and finishing B queues A, all within this one loop.
    if (Entry* e = FindEntry(address)) TryFinish(*e, false);
  }
  draining_ = false;
}

// Tries the asset itself, then a conversion made earlier, then the registered ones. A new
// conversion is kept on the entry, so everyone asking for that type shares one object.
std::shared_ptr<Asset> AssetLoader::Convert(const Entry& e, const std::type_info& type, bool (*accepts)(const Asset&),
                                            std::string& error) const {
  if (!e.asset) return nullptr;
  if (!accepts || accepts(*e.asset)) return e.asset;
  for (const auto& [to, converted] : e.converted)
    if (*to == type) return converted;
  for (const auto& c : Conversions())
    if (*c.to == type)
      if (auto converted = c.convert(e.asset); converted && accepts(*converted)) {
        e.converted.emplace_back(&type, converted);
        return converted;
      }
  error = "is a " + (e.kind ? e.kind->name : std::string("different asset")) + ", not a " + TypeDisplayName(type);
  return nullptr;
}

// A failed entry answers null without a message here, as the failure was logged when it was
// marked. Only a type that does not fit is logged.
void AssetLoader::Deliver(Entry& e, Request& r) {
  if (r.Dropped()) return;
  std::shared_ptr<Asset> result;
  if (e.state == State::Ready) {
    std::string error;
    result = Convert(e, *r.type, r.accepts, error);
    if (!result) Log::Error("assets", e.address, ": ", error);
  }
  if (r.done) r.done(std::move(result));
}

void AssetLoader::LoadAs(const std::string& address, const std::type_info& type, bool (*accepts)(const Asset&),
                         std::function<void(std::shared_ptr<Asset>)> done, Ref<Object> owner, bool bound) {
  LoadIn(address, type, accepts, std::move(done), owner, bound, nullptr);
}

void AssetLoader::LoadIn(const std::string& address, const std::type_info& type, bool (*accepts)(const Asset&),
                         std::function<void(std::shared_ptr<Asset>)> done, Ref<Object> owner, bool bound,
                         std::shared_ptr<LoadBudget> budget) {
  // The entry can come back already failed, for instance when the address does not resolve, so its
  // state is looked at only after this call.
  Entry& e = Start(address, true, std::move(budget));
  Request r{&type, accepts, std::move(done), owner, bound};
  if (e.state == State::Ready || e.state == State::Failed) {
    if (e.state == State::Failed) Log::Warning("assets", address, ": did not load earlier: ", Summarize(e.faults));
    Queue([this, address, r = std::move(r)]() mutable {
      if (Entry* entry = FindEntry(address)) Deliver(*entry, r);
      else if (r.done && !r.Dropped()) r.done(nullptr);
    });
  } else {
    // Rides along with the read under way: a second ask for the same address causes no second
    // read.
    e.requests.push_back(std::move(r));
  }
}

std::shared_ptr<Asset> AssetLoader::LoadNowAs(const std::string& address, const std::type_info& type,
                                              bool (*accepts)(const Asset&), std::shared_ptr<LoadBudget> budget) {
  Entry& e = Start(address, false, std::move(budget));
  // Does nothing for an entry an outer Settle is working on, as when a `prepare` step asks for its
  // own asset; that ask gets null.
  Settle(e);
  if (e.state != State::Ready) return nullptr;
  std::string error;
  auto result = Convert(e, type, accepts, error);
  if (!result) Log::Error("assets", address, ": ", error);
  return result;
}

// Repeats until no result is left, because OnParsed may dispatch dependencies. In inline mode
// their results are there at once, so a whole chain can load in one call.
void AssetLoader::OnAssetCompletions() {
  while (awaited_ > 0) {
    {
      // Most frames finish nothing: no batch is made (a deque allocates even when empty).
      std::lock_guard lock(mutex_);
      if (parsed_.empty()) break;
    }
    // Swapped out so that the results are handled without the lock, which Dispatch takes again
    // when a dependency is started.
    std::deque<Parsed> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(parsed_);
    }
    awaited_ -= batch.size();
    for (auto& p : batch) {
      Entry* e = FindEntry(p.address);
      if (!e || e->state != State::Parsing || e->job != p.job) {
        if (p.budget) p.budget->GiveBytes(p.output.budgetBytes);  // superseded: its asset is dropped
        continue;
      }
      OnParsed(*e, std::move(p.output), false);
    }
  }
  // Moved out first: a delivery added by one of these callbacks waits for the next run, so a
  // callback that keeps loading cannot hold up the frame.
  auto calls = std::move(deliveries_);
  deliveries_.clear();
  for (auto& c : calls) c.call();
  // Nothing parsing and nothing to call: the phase skips the loader until a load or call comes.
  if (awaited_ == 0 && deliveries_.empty()) Sleep(kAssetPhase);
}

// Must run after the scene manager has carried out the frame's replacement: a request not built by
// then is taken to have lost to a later one, and its callback gets false.
void AssetLoader::OnEndOfFrame() {
  auto requests = std::move(sceneRequests_);
  sceneRequests_.clear();
  for (auto& r : requests) {
    if (!r->built) Log::Warning("assets", r->address, ": another scene replacement came later in the frame and won");
    if (r->done) Queue([r] { r->done(r->built && r->ok); });
  }
  if (sceneRequests_.empty()) Sleep(kEndOfFramePhase);
}

// `done` gets null both when the prefab does not load and when it cannot be built.
void AssetLoader::InstantiatePrefab(const std::string& address, std::function<void(GameObject*)> done) {
  Load<Prefab>(address, [this, done = std::move(done)](std::shared_ptr<Prefab> prefab) {
    GameObject* go = prefab ? Instantiate(*prefab) : nullptr;
    if (done) done(go);
  });
}

void AssetLoader::InstantiatePrefab(const std::string& address, Object* owner, std::function<void(GameObject*)> done) {
  Load<Prefab>(address, owner, [this, done = std::move(done)](std::shared_ptr<Prefab> prefab) {
    GameObject* go = prefab ? Instantiate(*prefab) : nullptr;
    if (done) done(go);
  });
}

GameObject* AssetLoader::InstantiateNow(const std::string& address, Transform* parent) {
  auto prefab = LoadNow<Prefab>(address);
  return prefab ? Instantiate(*prefab, parent) : nullptr;
}

std::shared_ptr<LoadBudget>& AssetLoader::BudgetSlot(Scene& scene) {
  // Budgets of scenes that are gone go with them.
  Engine* engine = Engine::TryCurrent();
  if (engine) {
    const int active = engine->Scenes().ActiveScene().Handle(), persistent = engine->Scenes().PersistentScene().Handle();
    std::erase_if(budgets_, [&](const auto& b) { return b.first != active && b.first != persistent; });
  }
  // Creates an empty slot for a scene seen for the first time; callers fill it.
  return budgets_[scene.Handle()];
}

LoadBudget& AssetLoader::BudgetOf(Scene& scene) {
  auto& slot = BudgetSlot(scene);
  if (!slot) slot = std::make_shared<LoadBudget>(scene.Name());
  return *slot;
}

// BudgetOf is called for its effect of filling the slot, so null comes back only when there is no
// engine.
std::shared_ptr<LoadBudget> AssetLoader::ActiveBudget() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  Scene& scene = engine->Scenes().ActiveScene();
  BudgetOf(scene);
  return BudgetSlot(scene);
}

// Builds into the parent's scene, or the active one without a parent. On failure the objects taken
// from the budget are given back and `roots` is left as it was.
bool AssetLoader::BuildCharged(const ObjectFileAsset& file, Transform* parent, std::vector<GameObject*>& roots,
                               std::vector<AssetFault>& faults) {
  Scene* scene = parent ? parent->GetGameObject().GetScene() : nullptr;
  if (!scene) scene = &Engine::Current().Scenes().ActiveScene();
  LoadBudget& budget = BudgetOf(*scene);
  // Checked before a single object is made: the whole tree fits, or none of it is built.
  const size_t count = file.ObjectCount();
  std::string why;
  if (!budget.TakeObjects(count, why)) {
    faults.push_back({file.Address(), {}, {}, why});
    return false;
  }
  std::vector<GameObject*> built;
  if (!BuildObjectFile(file, parent, *this, built, faults)) {
    budget.GiveObjects(count);
    return false;
  }
  if (built.size() == 1) {
    budget.Keep(*built.front(), count);
  } else {
    // A scene's roots die one by one: each keeps its own share.
    size_t kept = 0;
    for (GameObject* root : built) {
      size_t n = 0;
      root->Walk(true, [&](const GameObject&) {
        ++n;
        return true;
      });
      budget.Keep(*root, n);
      kept += n;
    }
    // Returns what no root accounts for: with 10 taken and roots of 6 and 3 objects, 1 goes back.
    if (kept < count) budget.GiveObjects(count - kept);
  }
  roots.insert(roots.end(), built.begin(), built.end());
  return true;
}

GameObject* AssetLoader::Instantiate(const Prefab& prefab, Transform* parent) {
  ActivationScope scope;
  std::vector<GameObject*> roots;
  std::vector<AssetFault> faults;
  if (!BuildCharged(prefab, parent, roots, faults)) {
    Log::Error("assets", Summarize(faults));
    return nullptr;
  }
  return roots.front();
}

// Adds to the active scene without replacing it. `roots` is overwritten on success and untouched
// on failure.
bool AssetLoader::BuildScene(const SceneAsset& scene, std::vector<GameObject*>* roots) {
  ActivationScope scope;
  std::vector<GameObject*> built;
  std::vector<AssetFault> faults;
  if (!BuildCharged(scene, nullptr, built, faults)) {
    Log::Error("assets", Summarize(faults));
    return false;
  }
  if (roots) *roots = std::move(built);
  return true;
}

void AssetLoader::LoadScene(const std::string& address, Object* owner, std::function<void(bool)> done) {
  Ref<Object> bound(owner);
  // The owner is tested when the answer arrives, so if it is gone the scene still loads and only
  // the callback is skipped.
  LoadScene(address, [bound, done = std::move(done)](bool ok) {
    if (bound && done) done(ok);
  });
}

// Works in two steps: load the scene asset, then ask for a replacement scene to build it into. The
// shared request carries the outcome from the build to OnEndOfFrame, which reports it.
void AssetLoader::LoadScene(const std::string& address, std::function<void(bool)> done) {
  auto request = std::make_shared<SceneRequest>();
  request->address = address;
  request->done = std::move(done);
  // The level's budget: what this load decodes, then what is built into the scene it makes.
  auto budget = std::make_shared<LoadBudget>(address);
  auto loaded = [this, request, budget](std::shared_ptr<Asset> asset) {
    // The cast needs no check, because LoadIn below passes on only an asset accepted as a
    // SceneAsset, or null.
    auto scene = std::static_pointer_cast<SceneAsset>(std::move(asset));
    if (!scene) {
      if (request->done) request->done(false);
      return;
    }
    sceneRequests_.push_back(request);
    Wake(kEndOfFramePhase);
    Engine::Current().Scenes().RequestReplace(SceneNameOf(request->address), [this, request, scene, budget](Scene& made) {
      // Says that this request won the frame, even if the build then fails; `ok` tells that apart.
      request->built = true;
      // Has to come before BuildCharged, which would otherwise charge the objects to a fresh
      // budget and forget the bytes already decoded.
      BudgetSlot(made) = budget;
      std::vector<GameObject*> roots;
      std::vector<AssetFault> faults;
      request->ok = BuildCharged(*scene, nullptr, roots, faults);
      if (!request->ok) Log::Error("assets", Summarize(faults));
    });
  };
  LoadIn(address, typeid(SceneAsset), &Is<SceneAsset>, std::move(loaded), {}, false, budget);
}

const std::vector<AssetFault>& AssetLoader::Faults(const std::string& address) const {
  static const std::vector<AssetFault> none;
  const Entry* e = FindEntry(address);
  return e && e->state == State::Failed ? e->faults : none;
}

// A waiting entry counts too, so the asset returned may not have been through its `finish` step
// yet.
std::shared_ptr<Asset> AssetLoader::Cached(const std::string& address) const {
  const Entry* e = FindEntry(address);
  return e && (e->state == State::Ready || e->state == State::Waiting) ? e->asset : nullptr;
}

std::shared_ptr<Asset> AssetLoader::CachedAs(const std::string& address, const std::type_info& type,
                                             bool (*accepts)(const Asset&)) const {
  const Entry* e = FindEntry(address);
  if (!e || !(e->state == State::Ready || e->state == State::Waiting)) return nullptr;
  // A type that does not fit gives null without logging, unlike the load calls.
  std::string error;
  return Convert(*e, type, accepts, error);
}

// Counts reads begun, including those superseded by a synchronous load; it starts again from zero
// after an eviction.
int AssetLoader::ReadCount(const std::string& address) const {
  const Entry* e = FindEntry(address);
  return e ? e->reads : 0;
}

bool AssetLoader::Busy() const {
  if (!deliveries_.empty() || !sceneRequests_.empty()) return true;
  for (const auto& [address, e] : entries_)
    if (e->state == State::Parsing || e->state == State::Waiting) return true;
  return false;
}

// An entry still loading, or with requests unanswered, is left alone. Whoever holds the asset
// keeps it, since only the loader's share is dropped; the next load reads the file again.
void AssetLoader::Evict(const std::string& address) {
  Entry* e = FindEntry(address);
  if (e && (e->state == State::Ready || e->state == State::Failed) && e->requests.empty()) {
    if (e->budget) e->budget->GiveBytes(e->budgetBytes);  // read again, it is taken again
    entries_.erase(address);
  }
}

}  // namespace engine
