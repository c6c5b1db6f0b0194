#pragma once
// The company commands of the main window: add, edit and delete companies (through the
// companion library's editor and the data module), WhatsApp on the current company, and the
// rating and colour of the selected companies.
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <span>

class IVentanaComandos;
class TdmMain;

class TComandosEmpresas {
public:
    TComandosEmpresas(TdmMain& ADatos, IVentanaComandos& AVentana);

    /// "Agregar" (Insert).
    void Agregar();
    /// "Editar" (F2) and a double-click on a company.
    void Editar();
    /// "Eliminar": the selected companies, after the question.
    void Eliminar();
    /// "WhatsApp" (Ctrl+W), on the current company.
    void WhatsApp();
    /// A rating picked in the rating editor (0 to 5; other values are brought into range).
    void Calificar(int ACalificacion);
    /// "Quitar calificación".
    void QuitarCalificacion();
    /// A colour picked in the colour picker, as the colour text of the data set (empty: no
    /// colour).
    void Colorear(const QString& AColor);

    /// The click-to-chat address of a WhatsApp number: "-" and " " are removed and the rest is
    /// one path segment of the address.
    static QUrl DireccionWhatsApp(QString ANumero);

private:
    /// Runs a rating or colour change on the selected companies with the busy cursor and the
    /// moving progress bar; reads those companies again when one changed (every company when
    /// another program changed the database since it was read).
    void CambiarSeleccion(const std::function<bool(std::span<const int64_t>)>& ACambio);
    /// Reads the changed companies `ARowids` again, or every company when `ACambiadaFuera`.
    void Releer(std::span<const int64_t> ARowids, bool ACambiadaFuera);
    /// After one company changed: that company read again, or every company when another
    /// program changed the database meanwhile.
    void Refrescar(int64_t ARowid, bool ACambiadaFuera);

    TdmMain& FDatos;
    IVentanaComandos& FVentana;
};
