#pragma once
// Key tips: pressing and releasing Alt shows a small letter over each item of a window; typing
// the letters runs the item (or opens the next level of letters, as a ribbon tab does), Esc goes
// back one level and hides them at the first level. A mouse click, another window or any
// navigation key hides them as well.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

/// Where the letter sits over its item.
enum class TPosicionKeyTip {
    Abajo,          ///< centred on the lower edge (large buttons, tabs, application button)
    AbajoIzquierda, ///< over the left end, a little low (small items)
    Izquierda,      ///< inside the left end, centred vertically (backstage items)
};

/// One item that can be reached with its letters.
struct TKeyTip {
    QPointer<QWidget> Widget;              ///< the item; hidden items show no letter
    QString Letras;                        ///< one or more letters, compared without regard to case
    std::function<void()> Ejecutar;        ///< runs the item (the tips are hidden first)
    std::function<QList<TKeyTip>()> Nivel; ///< when set, the letters open this level instead
    TPosicionKeyTip Posicion = TPosicionKeyTip::Abajo;
    /// False: the letter is shown dimmed and typing it does nothing. Empty: the widget's own
    /// enabled state decides.
    std::function<bool()> Habilitado;
};

/// Name of the widget property that holds an item's key tip letters (see AsignarKeyTip).
inline constexpr const char* kPropiedadKeyTip = "tarvexKeyTip";

/// Gives a widget its key tip letters (read by the containers that collect key tips).
void AsignarKeyTip(QWidget* widget, const QString& letras);
/// The key tip letters of a widget, or an empty text.
QString KeyTipDe(const QWidget* widget);

/// Implemented by item widgets that do something of their own when their key tip is typed
/// (open a drop-down, take the keyboard focus).
class TKeyTipEjecutable {
public:
    virtual ~TKeyTipEjecutable() = default;
    virtual void EjecutarKeyTip() = 0;
};

class TKeyTips : public QObject {
    Q_OBJECT
public:
    using TProveedor = std::function<QList<TKeyTip>()>;

    /// Watches the window of `ancla` (whatever window it is in at the time of the key press);
    /// `raiz` gives the items of the first level each time the tips are shown.
    TKeyTips(QWidget* ancla, TProveedor raiz);
    ~TKeyTips() override;

    /// Shows the first level.
    void Mostrar();
    /// Hides every letter.
    void Ocultar();
    bool Visibles() const { return !FNiveles.isEmpty(); }
    /// The letters shown at this moment, in item order (dimmed ones included).
    QStringList LetrasVisibles() const;
    /// The shown letter widgets, for painting and tests.
    QList<QLabel*> Etiquetas() const;

signals:
    void VisiblesCambiado(bool visibles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MostrarNivel(const QList<TKeyTip>& nivel);
    void Pintar();
    void QuitarEtiquetas();
    bool EsDeMiVentana(QObject* objeto) const;
    void Tecla(const QString& texto);
    static bool EstaHabilitado(const TKeyTip& tip);

    QPointer<QWidget> FAncla;
    TProveedor FRaiz;
    QList<QList<TKeyTip>> FNiveles; // the stack of shown levels; the last one is on screen
    QString FTecleado;
    QList<QPointer<QLabel>> FEtiquetas;
    bool FAltSolo = false;
};
