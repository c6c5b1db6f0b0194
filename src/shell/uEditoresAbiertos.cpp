#include "shell/uEditoresAbiertos.h"

#include "editor/fEditarMail.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TEditoresAbiertos::TEditoresAbiertos(QObject* parent) : QObject(parent) {}

void TEditoresAbiertos::Agregar(QWidget* AEditor) {
    if (!AEditor || FLista.contains(AEditor))
        return;
    FLista << AEditor;
    if (auto* editor = qobject_cast<TfrmEditarMail*>(AEditor)) {
        // A message editor tells when it has ended (saved or closed by the user).
        connect(editor, &TfrmEditarMail::Cerrado, this, [this](TfrmEditarMail* e) {
            AlCerrar(e);
            e->deleteLater();
        });
    } else {
        AEditor->installEventFilter(this);
    }
    connect(AEditor, &QObject::destroyed, this, [this] { FLista.removeAll(QPointer<QWidget>()); });
}

QList<QWidget*> TEditoresAbiertos::Lista() const {
    QList<QWidget*> r;
    for (const QPointer<QWidget>& e : FLista)
        if (e)
            r << e.data();
    return r;
}

bool TEditoresAbiertos::Ninguno() {
    FLista.removeAll(QPointer<QWidget>());
    return FLista.isEmpty();
}

void TEditoresAbiertos::LiberarTodos() {
    const QList<QPointer<QWidget>> editores = FLista;
    FLista.clear();
    for (const QPointer<QWidget>& editor : editores) {
        if (!editor)
            continue;
        editor->removeEventFilter(this);
        try {
            delete editor.data();
        } catch (...) {
            // One editor that fails does not stop the others from being freed.
        }
        QCoreApplication::processEvents();
    }
}

void TEditoresAbiertos::AlCerrar(QWidget* AEditor) {
    FLista.removeAll(QPointer<QWidget>(AEditor));
    FLista.removeAll(QPointer<QWidget>());
    if (AEditor) {
        AEditor->removeEventFilter(this);
        AEditor->setAttribute(Qt::WA_DeleteOnClose);
    }
}

bool TEditoresAbiertos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && FLista.contains(editor)) {
            // The editor decides first whether it closes; when it does, it is freed and leaves
            // the list.
            event->accept();
            static_cast<QObject*>(editor)->event(event);
            if (event->isAccepted())
                AlCerrar(editor);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
