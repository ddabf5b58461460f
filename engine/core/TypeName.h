#pragma once
// The readable name of a C++ type ("moltrip::UIManager"), for messages.

#include <string>
#include <typeinfo>

namespace engine {

std::string demangle(const char* mangledName);
inline std::string typeName(const std::type_info& type) { return demangle(type.name()); }

}  // namespace engine
