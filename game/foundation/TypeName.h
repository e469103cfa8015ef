#pragma once
// The simple name of a C++ type ("UserInfoManager" for game::UserInfoManager): names the scene
// object of a created singleton.
#include <string>
#include <typeinfo>

namespace game {

std::string SimpleTypeName(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
  static const std::string name = SimpleTypeName(typeid(T));
  return name;
}

}  // namespace game
