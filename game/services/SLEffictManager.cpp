/*
 * Lends out effect instances and takes them back, keeping a free and a used list of handles for
 * each address. GetEffect reuses a free instance or has LoadEffect build one; both paths end in
 * SetUp, which shows the effect and calls the caller back. A new instance is connected once, so
 * that its stop leads to RecycleEffect and its destruction to ForgetEffect. Those two find the
 * lists by the object's name, which LoadEffect sets to the address.
 */
#include "game/services/SLEffictManager.h"

#include <algorithm>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/services/AddressableManager.h"
#include "game/services/SLEffictAutoDestory.h"

namespace game {

namespace {
bool Contains(const SLEffictManager::List& list, const SLEffictAutoDestory* e) {
  return std::any_of(list.begin(), list.end(), [e](const auto& r) { return r.Get() == e; });
}
void Remove(SLEffictManager::List& list, const SLEffictAutoDestory* e) {
  list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& r) { return r.Get() == e; }), list.end());
}
}  // namespace

void SLEffictManager::OnInit() {
  mFreeEffects.clear();
  mUsedEffects.clear();
  mInited = true;
}

std::string SLEffictManager::AddressOf(EffectType type) {
  // The enum value indexes the name table, so the names must stay in enumerator order, counting
  // from 0: FX_Light is 2 and takes the third name.
  return kAddressPrefix + engine::EnumNames<EffectType>::Names()[static_cast<size_t>(type)] + kAddressSuffix;
}

void SLEffictManager::GetEffect(EffectType type, std::function<void(engine::GameObject*)> callback,
                                engine::Transform* parent, int sortingOrder) {
  if (!mInited) OnInit();
  const std::string address = AddressOf(type);
  // Idle instances destroyed meanwhile (with a parent they were attached to) are dropped here.
  auto free = mFreeEffects.find(address);
  while (free != mFreeEffects.end() && !free->second.empty()) {
    engine::Ref<SLEffictAutoDestory> first = free->second.front();
    // Taken off the list before the check, so a dead handle is discarded and the loop moves on to
    // the next.
    free->second.erase(free->second.begin());
    SLEffictAutoDestory* effect = first.Get();
    if (!effect) continue;
    List& used = mUsedEffects[address];
    if (!Contains(used, effect)) used.push_back(first);
    SetUp(effect->GetGameObject(), parent, sortingOrder, callback);
    return;
  }
  // The flag travels with the handle because an empty handle alone cannot tell a destroyed parent
  // from none requested.
  LoadEffect(address, std::move(callback), engine::Ref<engine::Transform>(parent), parent != nullptr, sortingOrder);
}

void SLEffictManager::LoadEffect(const std::string& address, std::function<void(engine::GameObject*)> callback,
                                 engine::Ref<engine::Transform> parent, bool hasParent, int order) {
  AddressableManager::InstantiateObject(address, [this, address, callback = std::move(callback), parent,
                                                  hasParent, order](engine::GameObject* go) {
    // On a failed load the caller's callback is not called.
    if (!go) return;
    // This name is the key for recycling and forgetting; an instance renamed later would be looked
    // up under the wrong address.
    go->SetName(address);
    auto* effect = go->GetComponent<SLEffictAutoDestory>();
    if (!effect) effect = go->AddComponent<SLEffictAutoDestory>();
    effect->OnStopped.Connect(effect, [](SLEffictAutoDestory& e) { Instance().RecycleEffect(e); });
    effect->OnDestory.Connect([](SLEffictAutoDestory& e) { Instance().ForgetEffect(e); });
    List& used = mUsedEffects[address];
    if (!Contains(used, effect)) used.emplace_back(effect);
    // If the parent is gone, the effect is still set up and handed over, just without a parent.
    engine::Transform* p = parent.Get();
    if (hasParent && !p)
      engine::Log::Warning("effects", "parent of effect '", address, "' was destroyed while it loaded");
    SetUp(*go, p, order, callback);
  });
}

void SLEffictManager::SetUp(engine::GameObject& effect, engine::Transform* parent, int order,
                            const std::function<void(engine::GameObject*)>& callback) {
  effect.SetActive(true);
  if (parent) effect.GetTransform().SetParent(parent, true);
  SetSortingOrder(effect, order);
  if (mUsedEffects.size() > kAddressWarnCount)
    engine::Log::Warning("effects", mUsedEffects.size(), " different effects are in use at once");
  if (callback) callback(&effect);
}

void SLEffictManager::RecycleEffect(SLEffictAutoDestory& effect) {
  const std::string key = effect.GetGameObject().GetName();
  if (auto used = mUsedEffects.find(key); used != mUsedEffects.end()) Remove(used->second, &effect);
  List& free = mFreeEffects[key];
  if (!Contains(free, &effect)) free.emplace_back(&effect);
  // Comes last because deactivating raises OnStopped again through OnDisable and re-enters this
  // method. By then the effect is already in the free list, so the second pass adds no duplicate.
  effect.GetGameObject().SetActive(false);
}

// Uses find rather than indexing, so forgetting an effect creates no empty lists.
void SLEffictManager::ForgetEffect(SLEffictAutoDestory& effect) {
  const std::string key = effect.GetGameObject().GetName();
  if (auto used = mUsedEffects.find(key); used != mUsedEffects.end()) Remove(used->second, &effect);
  if (auto free = mFreeEffects.find(key); free != mFreeEffects.end()) Remove(free->second, &effect);
}

void SLEffictManager::ReplayEffect(engine::GameObject& effect) {
  for (engine::ParticleSystem* ps : effect.GetComponentsInChildren<engine::ParticleSystem>(false)) {
    // Clearing live particles first makes the replay start from an empty effect instead of mixing
    // with the old run.
    ps->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    ps->Play(false);
  }
}

void SLEffictManager::SetSortingOrder(engine::GameObject& effect, int order) {
  // Inactive children are included, so parts switched on later sort correctly too. All renderers
  // get the same order, which replaces any differences set in the prefab.
  for (engine::Renderer* r : effect.GetComponentsInChildren<engine::Renderer>(true)) r->SetSortingOrder(order);
}

}  // namespace game
