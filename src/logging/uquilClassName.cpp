#include "logging/uquilClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace quil {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : type.name();
    // Only the scope before the class name goes; template arguments keep theirs.
    const auto lt = name.find('<');
    const auto scope = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (scope != std::string::npos)
        name = name.substr(scope + 2);
    return name;
}

} // namespace quil
