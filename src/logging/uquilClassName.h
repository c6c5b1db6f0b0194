#pragma once
// The class name of an exception or any polymorphic object, as the log and message boxes show it.
#include <string>
#include <typeinfo>

namespace quil {

/// Demangled name of a type, without its namespaces ("ESQLiteError", "std::bad_alloc" ->
/// "bad_alloc").
std::string ClassNameOf(const std::type_info& type);

template <class T> std::string ClassNameOf(const T& object) {
    return ClassNameOf(typeid(object));
}

} // namespace quil
