/*
 * Installs a key filter on a control that turns Enter without modifiers into a call of a given
 * action. AlPulsarEnter creates the filter as a child of the control, so the control's destruction
 * also destroys it. The filter acts only on key presses sent to that control itself.
 */
#include "widgets/uTeclaEnter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace {

class TFiltroEnter : public QObject {
public:
    TFiltroEnter(QWidget* AControl, std::function<void()> AAccion, std::function<bool()> APuede)
        : QObject(AControl), FAccion(std::move(AAccion)), FPuede(std::move(APuede)) {
        AControl->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == parent()) {
            const auto* tecla = static_cast<QKeyEvent*>(event);
            // The keypad bit is dropped so that the keypad's Enter, which carries it, counts as
            // Enter without modifiers.
            const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
            if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                mods == Qt::NoModifier && (!FPuede || FPuede())) {
                FAccion();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FAccion;
    std::function<bool()> FPuede;
};

} // namespace

void AlPulsarEnter(QWidget* AControl, std::function<void()> AAccion, std::function<bool()> APuede) {
    new TFiltroEnter(AControl, std::move(AAccion), std::move(APuede));
}
