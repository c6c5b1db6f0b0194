#pragma once
// The message editors open over the main window, in the order they were opened. A message editor
// tells when it has ended (saved or closed by the user) and is then freed; any other window
// listed is watched and freed once it agrees to close. An editor leaves the list when it ends.
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class TEditoresAbiertos : public QObject {
    Q_OBJECT
public:
    explicit TEditoresAbiertos(QObject* parent = nullptr);

    /// Lists an open editor (once) and gives it its close handling.
    void Agregar(QWidget* AEditor);
    /// The open editors, in the order they were opened.
    QList<QWidget*> Lista() const;
    /// True when no editor is open.
    bool Ninguno();
    /// Frees the editors still open without their own close handling, each once; one that fails
    /// does not stop the others.
    void LiberarTodos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The close handler of a listed editor: it is freed on close and leaves the list.
    void AlCerrar(QWidget* AEditor);

    QList<QPointer<QWidget>> FLista;
};
