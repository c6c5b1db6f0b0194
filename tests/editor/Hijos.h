#pragma once
// Reaching the parts of a window in a test: by their object name, as the window names them,
// never through the window's fields.
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

/// The child of type T named `ANombre` at any depth under `APadre` (a pointer, or anything that
/// dereferences to the window); the test fails, and null comes back, when there is none.
template <class T, class TPadre> T* Hijo(const TPadre& APadre, const char* ANombre) {
    const QObject* padre = &*APadre;
    T* hijo = padre->findChild<T*>(QString::fromLatin1(ANombre));
    if (!hijo)
        ADD_FAILURE() << "no child \"" << ANombre << "\" under "
                      << padre->objectName().toStdString();
    return hijo;
}
