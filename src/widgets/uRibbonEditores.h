#pragma once
// Editors that live in the ribbon (and in context menus) as actions: the colour picker and the
// five-star rating. Each is a QWidgetAction that holds the shown value; every container it is
// added to gets its own widget, and all of them show the same value. A signal tells the window
// each time the user picks a value, also the one already shown (it is applied again).
#include "widgets/uKeyTips.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWidgetAction>

class QMenu;

/// One of the 16 colours of HTML 4 with its Spanish name.
struct TColorHtml {
    QColor Color;
    QString Nombre;
};

/// The 16 colours of HTML 4, in the order of the HTML 4 list (black first).
const QList<TColorHtml>& ColoresHtml4();

/// A colour as stored text: the decimal number of the 32-bit value with red in the lowest byte,
/// green in the next and blue in the third (pure red is "255"); no colour gives an empty text.
QString ColorATexto(const QColor& color);

class TColorPickerAction : public QWidgetAction {
    Q_OBJECT
public:
    /// Starts on black.
    explicit TColorPickerAction(QObject* parent = nullptr);
    ~TColorPickerAction() override;

    /// The shown colour; invalid for "no colour".
    QColor Color() const { return FColor; }
    /// Shows a colour without telling anyone (an invalid colour shows "Sin color").
    void SetColor(const QColor& color);
    /// The shown colour as stored text (see ColorATexto).
    QString Texto() const { return ColorATexto(FColor); }
    /// Picks a colour as the user does: shows it and emits ColorElegido, also when it is the
    /// colour already shown.
    void Elegir(const QColor& color);

    /// The drop-down menu: "Sin color", then the 16 colours by name.
    QMenu* Paleta() const { return FPaleta; }

signals:
    /// The user picked this colour (invalid: "Sin color").
    void ColorElegido(const QColor& color);
    /// The shown value changed (the widgets repaint).
    void ValorCambiado();

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void MarcarPaleta();
    QColor FColor;
    QMenu* FPaleta;
};

class TRatingAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit TRatingAction(QObject* parent = nullptr);

    /// The shown rating, 0 to 5.
    int Calificacion() const { return FCalificacion; }
    /// Shows a rating without telling anyone (clamped to 0 to 5).
    void SetCalificacion(int valor);
    /// Picks a rating as the user does (clamped to 0 to 5): shows it and emits
    /// CalificacionElegida, also when it is the rating already shown.
    void Elegir(int valor);

signals:
    void CalificacionElegida(int valor);
    void ValorCambiado();

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    int FCalificacion = 0;
};

/// The colour picker's item: a colour square, the colour's name and a drop-down arrow. A click
/// (or its key tip) opens the palette; Delete picks "Sin color".
class TColorPicker : public QWidget, public TKeyTipEjecutable {
    Q_OBJECT
public:
    TColorPicker(TColorPickerAction* accion, QWidget* parent);
    void AbrirPaleta();
    void EjecutarKeyTip() override { AbrirPaleta(); }
    QSize sizeHint() const override;
    TColorPickerAction* Accion() const { return FAccion; }
    /// The name shown beside the colour square ("Sin color", a colour's name).
    QString NombreMostrado() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<TColorPickerAction> FAccion;
};

/// The rating's item: five stars. A click on star k picks k; with the keyboard focus, the digits
/// 0 to 5, Home, End and Delete (0) pick as well, and Left and Right move the shown rating one
/// star. Its key tip gives it the focus.
class TRating : public QWidget, public TKeyTipEjecutable {
    Q_OBJECT
public:
    TRating(TRatingAction* accion, QWidget* parent);
    void EjecutarKeyTip() override { setFocus(Qt::ShortcutFocusReason); }
    QSize sizeHint() const override;
    TRatingAction* Accion() const { return FAccion; }
    /// The star under a point (1 to 5), or 0 outside the stars.
    int EstrellaEn(const QPoint& punto) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect RectEstrella(int i) const;
    QPointer<TRatingAction> FAccion;
    int FSobre = 0;
};
