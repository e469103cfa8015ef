/*
 * Gathers quads into one vertex array and a list of commands that each cover a run of it. For each
 * widget, Begin sets the transform and state, SetTexture may follow, and AddQuad appends vertices,
 * opening a command only when the state changes. Append joins finished lists by the same rule.
 */
#include "engine/ui/UIDrawList.h"

namespace engine {

const char* UIMaterialName(UIMaterial m) { return m == UIMaterial::Grey ? "UI/Grey" : "UI/Default"; }

UIMaterial UIMaterialByName(std::string_view name) {
  return name == "UI/Grey" || name == "Grey" ? UIMaterial::Grey : UIMaterial::Default;
}

void UIMeshBuilder::Begin(const glm::mat4& m, float alpha, UIMaterial material, bool clipped, const UIRect& clip) {
  matrix_ = m;
  alpha_ = alpha;
  material_ = material;
  clipped_ = clipped;
  clip_ = clip;
  // Cleared so a widget that sets no texture doesn't inherit the previous one's.
  texture_ = nullptr;
  atlas_ = nullptr;
}

void UIMeshBuilder::SetTexture(const Texture* texture, const void* fontAtlas) {
  texture_ = texture;
  atlas_ = fontAtlas;
}

void UIMeshBuilder::AddQuad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const glm::vec4& color) {
  auto& cmds = list_.commands;
  UIDrawCommand c;
  c.texture = texture_;
  c.fontAtlas = atlas_;
  c.material = material_;
  c.clipped = clipped_;
  c.clipRect = clip_;
  // Only the last command is a candidate: joining an earlier one would change the draw order.
  if (cmds.empty() || !cmds.back().SameState(c)) {
    c.firstVertex = static_cast<uint32_t>(list_.vertices.size());
    cmds.push_back(c);
  }
  glm::vec4 col(color.x, color.y, color.z, color.w * alpha_);
  for (int i = 0; i < 4; ++i) {
    glm::vec4 p = matrix_ * glm::vec4(pos[i], 0, 1);
    list_.vertices.push_back({glm::vec3(p), uv[i], col});
  }
  cmds.back().vertexCount += 4;
}

void UIDrawList::Append(const UIDrawList& part) {
  // Taken before the insert: with 40 vertices here, a command starting at 8 in the part starts at
  // 48.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
  for (size_t k = 0; k < part.commands.size(); ++k) {
    const UIDrawCommand& cmd = part.commands[k];
    // Only the part's first command can meet the last one here; its vertices follow directly, so
    // raising the count is enough.
    if (k == 0 && !commands.empty() && commands.back().SameState(cmd)) {
      commands.back().vertexCount += cmd.vertexCount;
      continue;
    }
    commands.push_back(cmd);
    commands.back().firstVertex += base;
  }
}

void UIMeshBuilder::AddRect(const UIRect& r, const glm::vec4& uvRect, const glm::vec4& color) {
  glm::vec2 lo = r.Min(), hi = r.Max();
  // uvRect holds a corner and a size: x 0.5 with z 0.25 spans 0.5 to 0.75.
  glm::vec2 ulo(uvRect.x, uvRect.y), uhi(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
  const glm::vec2 pos[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  const glm::vec2 uv[4] = {{ulo.x, ulo.y}, {ulo.x, uhi.y}, {uhi.x, uhi.y}, {uhi.x, ulo.y}};
  AddQuad(pos, uv, color);
}

}  // namespace engine
