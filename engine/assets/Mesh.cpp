/*
 * Turns the bytes of a .mesh (JSON) or .obj file into a Mesh. The kind registered at the bottom
 * picks a parser by the path's ending; both parsers fill a new Mesh and pass it to Finish, which
 * validates, then computes normals if there are none, then bounds. That order matters, since
 * computing normals looks up positions by index without a check. The byte budget is asked last, so
 * generated normals are charged too.
 */
#include "engine/assets/Mesh.h"

#include <map>
#include <sstream>
#include <tuple>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLimits.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonText.h"

namespace engine {

// The size checks come first, so the index loop is bounded by maxMeshIndices. Empty normals, uvs
// and colors count as not given, and an empty index list passes too (0 % 3 == 0). With 4
// positions, indices 0 to 3 pass and 4 is reported.
std::string Mesh::Validate() const {
  size_t n = positions.size();
  if (n == 0) return "a mesh needs positions";
  const AssetLimits& limits = AssetLimits::Current();
  if (n > limits.maxMeshVertices)
    return std::to_string(n) + " vertices; a mesh has at most " + std::to_string(limits.maxMeshVertices);
  if (indices.size() > limits.maxMeshIndices)
    return std::to_string(indices.size()) + " triangle corners; a mesh has at most " + std::to_string(limits.maxMeshIndices);
  if (!normals.empty() && normals.size() != n) return "normals: one per position expected";
  if (!uvs.empty() && uvs.size() != n) return "uvs: one per position expected";
  if (!colors.empty() && colors.size() != n) return "colors: one per position expected";
  if (indices.size() % 3 != 0) return "indices: a multiple of 3 expected (triangles)";
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return "indices[" + std::to_string(i) + "]: " + std::to_string(indices[i]) + " is past the last position";
  return {};
}

// Starts from the first point, not from zero: x values 5 and 8 give 5..8, where a start at the
// origin would give 0..8. Without positions the old bounds stay.
void Mesh::ComputeBounds() {
  if (positions.empty()) return;
  boundsMin = boundsMax = positions.front();
  for (const auto& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

// Replaces the normals with smooth ones: each triangle adds to its three corners, so vertices
// shared through the index list blend their faces. The indices must have passed Validate.
void Mesh::ComputeNormals() {
  normals.assign(positions.size(), glm::vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto &a = positions[indices[i]], &b = positions[indices[i + 1]], &c = positions[indices[i + 2]];
    // Its length is twice the triangle's area, so larger triangles weigh more in a shared normal.
    glm::vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] += n;
  }
  // A vertex that no triangle uses sums to zero; normalizing that would divide by zero, so it
  // points up instead.
  for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
}

namespace {

void Finish(Mesh& mesh, const std::string& address, ParseOutput& out) {
  if (auto problem = mesh.Validate(); !problem.empty()) return out.Fail(address, problem);
  if (mesh.normals.empty()) mesh.ComputeNormals();
  mesh.ComputeBounds();
}

void ParseJsonMesh(const ParseInput& in, ParseOutput& out) {
  AssetFault fault;
  auto doc = JsonDocument::Parse(in.bytes, in.address, fault);
  if (!doc) return out.faults.push_back(fault);
  if (!doc->Root().is_object()) return out.Fail(in.address, "a mesh file is an object {\"positions\": [...], \"indices\": [...]}");
  auto mesh = std::make_shared<Mesh>();
  // Read as 64-bit so that -1 or 4294967296 can be reported; narrowed at once they would wrap to
  // 4294967295 and 0.
  std::vector<int64_t> indices;
  JsonFieldReader reader(doc->Root(), {in.address, {}}, {}, out.faults);
  reader("positions", mesh->positions);
  reader("normals", mesh->normals);
  reader("uvs", mesh->uvs);
  reader("colors", mesh->colors);
  reader("indices", indices);
  reader.ReportUnknownMembers("a mesh");
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || indices[i] > UINT32_MAX) return out.Fail(in.address, "not a valid index", {}, "indices[" + std::to_string(i) + "]");
    mesh->indices.push_back(static_cast<uint32_t>(indices[i]));
  }
  if (!out.faults.empty()) return;
  Finish(*mesh, in.address, out);
  out.asset = std::move(mesh);
}

// v / vt / vn / f with 1-based (or negative, relative) indices; polygons are fanned into triangles.
void ParseObjMesh(const ParseInput& in, ParseOutput& out) {
  std::vector<glm::vec3> v, vn;
  std::vector<glm::vec2> vt;
  auto mesh = std::make_shared<Mesh>();
  // An .obj corner picks position, uv and normal separately, while a Mesh has one index for all
  // three. Each distinct triple becomes one vertex and repeats reuse it: a cube with 8 positions
  // and 6 face normals ends up with 24 vertices.
  std::map<std::tuple<long, long, long>, uint32_t> corners;
  bool anyNormal = false, anyUv = false;
  std::istringstream lines(in.bytes);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) { out.Fail(in.address, "line " + std::to_string(lineNo) + ": " + why); };
  while (std::getline(lines, line)) {
    ++lineNo;
    std::istringstream s(line);
    std::string tag;
    if (!(s >> tag) || tag[0] == '#') continue;
    if (tag == "v" || tag == "vn") {
      glm::vec3 p;
      if (!(s >> p.x >> p.y >> p.z)) return fail("expected three numbers");
      (tag == "v" ? v : vn).push_back(p);
    } else if (tag == "vt") {
      glm::vec2 t;
      if (!(s >> t.x >> t.y)) return fail("expected two numbers");
      vt.push_back(t);
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (s >> corner) {
        // 0 stands for a part not given, as .obj indices start at 1: "5//2" gives {5, 0, 2}.
        long idx[3] = {0, 0, 0};
        size_t start = 0;
        for (int k = 0; k < 3 && start <= corner.size(); ++k) {
          size_t slash = corner.find('/', start);
          std::string part = corner.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
          if (!part.empty()) idx[k] = std::strtol(part.c_str(), nullptr, 10);
          if (slash == std::string::npos) break;
          start = slash + 1;
        }
        // With 8 entries read so far, 1 becomes 0 and -1 becomes 7, the latest entry; 0 becomes
        // -1, which is rejected for a position.
        auto resolve = [](long i, size_t n) -> long { return i < 0 ? static_cast<long>(n) + i : i - 1; };
        long pi = resolve(idx[0], v.size()), ti = idx[1] ? resolve(idx[1], vt.size()) : -1,
             ni = idx[2] ? resolve(idx[2], vn.size()) : -1;
        // A ti or ni of -1 is fine when the corner left that part out, so a negative one is an
        // error only if an index was given.
        if (pi < 0 || pi >= static_cast<long>(v.size()) || ti >= static_cast<long>(vt.size()) ||
            ni >= static_cast<long>(vn.size()) || (idx[1] && ti < 0) || (idx[2] && ni < 0))
          return fail("face index out of range");
        auto key = std::make_tuple(pi, ti, ni);
        auto it = corners.find(key);
        if (it == corners.end()) {
          it = corners.emplace(key, static_cast<uint32_t>(mesh->positions.size())).first;
          mesh->positions.push_back(v[static_cast<size_t>(pi)]);
          mesh->uvs.push_back(ti >= 0 ? vt[static_cast<size_t>(ti)] : glm::vec2(0));
          mesh->normals.push_back(ni >= 0 ? vn[static_cast<size_t>(ni)] : glm::vec3(0));
          anyUv |= ti >= 0;
          anyNormal |= ni >= 0;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail("a face needs at least three corners");
      // A few lines can ask for many corners; stop at the cap rather than after it.
      if (mesh->positions.size() > AssetLimits::Current().maxMeshVertices ||
          mesh->indices.size() + 3 * (face.size() - 2) > AssetLimits::Current().maxMeshIndices)
        return fail("more vertices or triangle corners than a mesh may have (" +
                    std::to_string(AssetLimits::Current().maxMeshVertices) + " / " +
                    std::to_string(AssetLimits::Current().maxMeshIndices) + ")");
      // Corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3): n corners make n - 2 triangles, the
      // number the cap above counts.
      for (size_t k = 1; k + 1 < face.size(); ++k) mesh->indices.insert(mesh->indices.end(), {face[0], face[k], face[k + 1]});
    }
  }
  // Corners without a uv or normal were padded with zeros to keep one per position. If no corner
  // had one, clearing the padding marks the array as not given, and for normals makes Finish
  // compute them.
  if (!anyUv) mesh->uvs.clear();
  if (!anyNormal) mesh->normals.clear();
  Finish(*mesh, in.address, out);
  if (out.faults.empty()) out.asset = std::move(mesh);
}

[[maybe_unused]] const bool kMeshKind = AssetKinds::Register({
    .name = "Mesh",
    .extensions = {".mesh", ".obj"},
    .parse =
        [](const ParseInput& in, ParseOutput& out) {
          if (in.path.size() >= 4 && (in.path.compare(in.path.size() - 4, 4, ".obj") == 0 ||
                                      in.path.compare(in.path.size() - 4, 4, ".OBJ") == 0))
            ParseObjMesh(in, out);
          else
            ParseJsonMesh(in, out);
          // Kept only if the scene load has room for its arrays (each is capped on its own).
          if (auto* mesh = dynamic_cast<Mesh*>(out.asset.get()); mesh && !out.TakeDecodeBytes(in, mesh->Bytes()))
            out.asset.reset();
        },
    .prepare = {},
    .finish = {},
});

}  // namespace
}  // namespace engine
