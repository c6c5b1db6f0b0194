#pragma once
// Reaching the parts of a window in a test: by their object name, as the window names them,
// never through the window's fields.
#include "HijosVentana.h"

/// The child of type T named `ANombre` at any depth under `APadre` (a pointer, or anything that
/// dereferences to the window).
template <class T, class TPadre> T* Hijo(const TPadre& APadre, const char* ANombre) {
    return testsupport::Hijo<T>(*APadre, ANombre);
}
