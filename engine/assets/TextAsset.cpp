/*
 * Registers the Text kind, whose parse step puts a file's bytes into a TextAsset unchanged;
 * nothing is left to finish.
 */
#include "engine/assets/TextAsset.h"

#include "engine/assets/AssetKinds.h"

namespace engine {

[[maybe_unused]] static const bool kTextKind = AssetKinds::Register({
    .name = "Text",
    .extensions = {".txt", ".json", ".csv", ".md"},
    .parse = [](const ParseInput& in, ParseOutput& out) { out.asset = std::make_shared<TextAsset>(in.bytes); },
    .prepare = {},
    .finish = {},
});

}  // namespace engine
