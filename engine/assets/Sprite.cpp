/*
 * Loads .sprite files in two steps. Parsing reads the JSON fields and names the image as a
 * dependency; finishing takes the loaded texture from the cache and fits the rectangle to it. The
 * rectangle has to wait for the second step because the image's size is unknown before.
 */
#include "engine/assets/Sprite.h"

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonText.h"

namespace engine {
namespace {

void ParseSprite(const ParseInput& in, ParseOutput& out) {
  AssetFault fault;
  auto doc = JsonDocument::Parse(in.bytes, in.address, fault);
  if (!doc) return out.faults.push_back(fault);
  if (!doc->Root().is_object()) return out.Fail(in.address, "a sprite file is an object {\"texture\": \"Folder/image.png\", ...}");
  auto sprite = std::make_shared<Sprite>();
  std::string texture;
  JsonFieldReader reader(doc->Root(), {in.address, {}}, {}, out.faults);
  reader("texture", texture);
  reader("rect", sprite->rect);
  reader("border", sprite->border);
  reader("pivot", sprite->pivot);
  reader("pixelsPerUnit", sprite->pixelsPerUnit);
  reader.ReportUnknownMembers("a sprite");
  // Parsing goes on after this fault, so one load can report several mistakes.
  if (texture.empty()) out.Fail(in.address, "a sprite needs the address of its image", {}, "texture");
  else out.dependencies.push_back({texture, false, {in.address, {}, "texture", {}}});
  if (sprite->pixelsPerUnit <= 0) out.Fail(in.address, "must be above 0", {}, "pixelsPerUnit");
  sprite->textureAddress = texture;
  out.asset = std::move(sprite);
}

void FinishSprite(Asset& a, AssetContext& c) {
  auto& sprite = static_cast<Sprite&>(a);
  const std::string& texture = sprite.textureAddress;
  // The static cast is sound because CachedAs is asked for a Texture and tests with Is<Texture>;
  // null stays null.
  sprite.texture = std::static_pointer_cast<Texture>(c.loader.CachedAs(texture, typeid(Texture), &AssetLoader::Is<Texture>));
  if (!sprite.texture) return c.faults.push_back({c.address, {}, "texture", "asset '" + texture + "' is not an image"});
  float w = static_cast<float>(sprite.texture->Width()), h = static_cast<float>(sprite.texture->Height());
  // A width or height of zero or less selects the whole image: the default rectangle on a 64 x 32
  // image becomes 0, 0, 64, 32.
  if (sprite.rect.z <= 0 || sprite.rect.w <= 0) sprite.rect = {0, 0, w, h};
  // On that image, x 10 with width 60 ends at 70 and is refused; ending exactly at 64 is allowed.
  if (sprite.rect.x < 0 || sprite.rect.y < 0 || sprite.rect.x + sprite.rect.z > w || sprite.rect.y + sprite.rect.w > h)
    c.faults.push_back({c.address, {}, "rect", "the rectangle goes past the image's " + std::to_string(int(w)) + " x " +
                                                    std::to_string(int(h)) + " pixels"});
}

[[maybe_unused]] const bool kSpriteKind = AssetKinds::Register({
    .name = "Sprite",
    .extensions = {".sprite"},
    .parse = ParseSprite,
    .prepare = {},
    .finish = FinishSprite,
});

}  // namespace
}  // namespace engine
