#pragma once
// Reaching a window's child widgets from a test by their object names, as a user's tools reach
// them: the windows keep their children to themselves.
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace testsupport {

/// The child (at any depth) of that object name and type; without a name, the first child of
/// that type. A test that asks for one that is not there stops with both names instead of
/// dereferencing a null pointer.
template <class T> T* Hijo(const QObject& APadre, const char* ANombre = nullptr) {
    T* hijo = APadre.findChild<T*>(ANombre ? QString::fromLatin1(ANombre) : QString());
    if (!hijo)
        qFatal("'%s' has no child '%s' of the type asked for", qPrintable(APadre.objectName()),
               ANombre ? ANombre : "");
    return hijo;
}

} // namespace testsupport
