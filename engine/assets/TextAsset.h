#pragma once
// A text file loaded whole (.txt, .json, .csv, .md): the configuration tables arrive this way.
#include <string>

#include "engine/core/Asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string text = {}) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace engine
