#include "transfer/uExportar.h"

#include "common/uMyScreen.h"
#include "common/uProgreso.h"
#include "data/uCamposEmpresa.h"
#include "data/uTablaEmpresas.h"
#include "platform/uExcepcion.h"
#include "platform/uLibroExcel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The longest text a workbook cell holds, in the UTF-16 units the format counts.
constexpr qsizetype kMaxCelda = 32767;

/// A company field longer than a cell holds; its message is the whole text for the user.
class ECeldaLarga : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// The companies a sheet holds: its rows less the header's.
constexpr size_t kMaxEmpresas = 1048576 - 1;

/// More companies than a sheet holds; its message is the whole text for the user.
class EMuchasEmpresas : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Column width in characters that shows as 150 pixels.
constexpr double kAncho150px = (150.0 - 5.0) / 7.0;

/// The four fields of an executive slot, by pattern ("EJECUTIVO_TITULO_%d" ...).
constexpr std::array<const char*, 4> kCamposEjecutivo = {
    "EJECUTIVO_TITULO_", "EJECUTIVO_NOMBRE_", "EJECUTIVO_APELLIDO_", "EJECUTIVO_PUESTO_"};

class EEscritura : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

void Comprobar(lxw_error e, const char* que) {
    if (e != LXW_NO_ERROR)
        throw EEscritura(QString::fromUtf8("%1: %2").arg(QString::fromUtf8(que),
                                                         QString::fromUtf8(lxw_strerror(e))));
}

/// The workbook being written; discarded (and its file removed) unless closed.
class TLibroSalida {
public:
    explicit TLibroSalida(const QString& temporal) : FTemporal(temporal) {
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        FNombre = QFile::encodeName(temporal).toStdString();
        FLibro = workbook_new_opt(FNombre.c_str(), &opciones);
        if (!FLibro)
            throw EEscritura(QString::fromUtf8("no se pudo preparar el libro"));
        FHoja = workbook_add_worksheet(FLibro, "Empresas");
        if (!FHoja)
            throw EEscritura(QString::fromUtf8("no se pudo agregar la hoja"));
    }
    ~TLibroSalida() {
        if (FLibro)
            workbook_close(FLibro);
        if (!FCerrado)
            QFile::remove(FTemporal);
    }
    lxw_worksheet* Hoja() { return FHoja; }
    void Cerrar() {
        lxw_workbook* l = FLibro;
        FLibro = nullptr;
        Comprobar(workbook_close(l), "al cerrar el libro");
        FCerrado = true;
    }

private:
    QString FTemporal;
    std::string FNombre;
    lxw_workbook* FLibro = nullptr;
    lxw_worksheet* FHoja = nullptr;
    bool FCerrado = false;
};

/// The text of a cell as it goes to the writer. The writer puts the characters XML cannot hold
/// in the written form "_xHHHH_" and every reader reads such a form as its character, so an
/// underscore that starts that form in the text itself is given in its own form, "_x005F_": the
/// text "_x0041_" reads back as itself, not as "A".
void TextoCelda(std::string& celda, std::string_view v) {
    celda.assign(v);
    if (v.find("_x") == std::string_view::npos)
        return;
    celda.clear();
    for (size_t i = 0; i < v.size(); ++i) {
        if (FormaEscritaLibro(v, i))
            celda += "_x005F";
        celda += v[i];
    }
}

/// The characters TextoCelda adds to `v`: six for each underscore it gives in its own form.
qsizetype CaracteresAgregados(std::string_view v) {
    if (v.find("_x") == std::string_view::npos)
        return 0;
    qsizetype n = 0;
    for (size_t i = 0; i < v.size(); ++i)
        n += FormaEscritaLibro(v, i) ? 6 : 0;
    return n;
}

/// The companies of `rowids` whose exported fields are longer than a cell holds, as lines
/// "the company (ID n), field: length". Such a text is refused rather than cut: a cut cell would
/// lose the end of the text without a trace in the workbook, and a workbook imported again would
/// bring back the shortened text.
QStringList CamposLargos(const TTablaEmpresas& empresas, std::span<const int64_t> rowids,
                         const std::vector<int>& origen) {
    QStringList r;
    const int razon = IndiceCampoEmpresa(std::string_view("RAZON_SOCIAL"));
    for (const int64_t rowid : rowids) {
        const int fila = empresas.FilaDeRowid(rowid);
        if (fila < 0)
            continue;
        for (size_t c = 0; c < origen.size(); ++c) {
            if (origen[c] < 0 || empresas.EsNulo(fila, origen[c]))
                continue;
            const std::string_view v = empresas.TextoUtf8(fila, origen[c]);
            // The writer counts the text as it is given to it, an underscore given in its own
            // form as seven characters.
            const qsizetype agregados = CaracteresAgregados(v);
            if (qsizetype(v.size()) + agregados <= kMaxCelda) // UTF-8 never has fewer bytes
                continue;                                     // than units
            const qsizetype largo =
                QString::fromUtf8(v.data(), qsizetype(v.size())).size() + agregados;
            if (largo <= kMaxCelda)
                continue;
            const std::string_view nombre = empresas.TextoUtf8(fila, razon);
            r << QString::fromUtf8("la empresa \"%1\" (ID %2), campo \"%3\": %4 caracteres")
                     .arg(QString::fromUtf8(nombre.data(), qsizetype(nombre.size())))
                     .arg(rowid)
                     .arg(CamposEmpresa[size_t(origen[c])].Etiqueta())
                     .arg(QLocale().toString(qlonglong(largo)));
        }
    }
    return r;
}

QString RazonSistema() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TExportador::TExportador(const TEntorno& AEntorno, IProgreso* AProgreso)
    : FProgreso(AProgreso), FPantalla(AEntorno) {}

void TExportador::SetTotal(int ATotal) {
    FTotal = ATotal;
    if (FProgreso)
        FProgreso->Mostrar(QString::fromUtf8("Exportar registros"), ATotal);
}

void TExportador::SetPosition(int APosicion) {
    FPosition = APosicion;
    if (FProgreso)
        FProgreso->Avance(APosicion);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QList<TColumnaExportada> TExportador::Columnas() const {
    QList<TColumnaExportada> r;
    for (const char* c : CamposGenerales)
        r.append({QString::fromLatin1(c),
                  CamposEmpresa[size_t(IndiceCampoEmpresa(std::string_view(c)))].Etiqueta()});
    const int elegidos = FPersonas.Count();
    for (int slot = 1; slot <= (elegidos > 1 ? 2 : 1); ++slot)
        for (const char* patron : kCamposEjecutivo) {
            const QString campo = QString::fromLatin1(patron) + QString::number(slot);
            // With nobody chosen the headers were never set and show the field names.
            r.append({campo, elegidos == 0
                                 ? campo
                                 : CamposEmpresa[size_t(IndiceCampoEmpresa(campo))].Etiqueta()});
        }
    return r;
}

QString TExportador::ArchivoFinal(const QString& AArchivo) {
    const QFileInfo info(AArchivo);
    if (AArchivo.isEmpty() ||
        info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return AArchivo;
    return info.path() + QLatin1Char('/') +
           (info.suffix().isEmpty() ? info.fileName() : info.completeBaseName()) +
           QStringLiteral(".xlsx");
}

bool TExportador::Exportar(const TTablaEmpresas& AEmpresas, std::span<const int64_t> ARowids) {
    FPantalla.Reloj();
    FUltimoError.clear();
    bool resultado = false;
    QString temporal;
    try {
        SetPosition(0);
        // The final path: always ".xlsx", whatever the dialog gave.
        FFileName = ArchivoFinal(FFileName);
        const QFileInfo info(FFileName);
        if (FFileName.isEmpty() || info.fileName().isEmpty())
            throw EEscritura(QString::fromUtf8("no se indicó el archivo"));
        if (!QFileInfo(info.absolutePath()).isDir())
            throw EEscritura(
                QString::fromUtf8("no existe la carpeta \"%1\"").arg(info.absolutePath()));

        const QList<TColumnaExportada> columnas = Columnas();
        std::vector<int> origen; // data-set column of each exported column, -1 when empty
        TArrayPersona elegidos;
        FPersonas.Seleccionados(elegidos);
        for (const char* c : CamposGenerales)
            origen.push_back(IndiceCampoEmpresa(std::string_view(c)));
        // The lowest chosen executive fills slot 1; each further one overwrites slot 2.
        const int slot1 = elegidos.empty() ? 0 : elegidos.front();
        const int slot2 = elegidos.size() > 1 ? elegidos.back() : 0;
        for (int slot = 1; slot <= (elegidos.size() > 1 ? 2 : 1); ++slot) {
            const int n = slot == 1 ? slot1 : slot2;
            for (const char* patron : kCamposEjecutivo)
                origen.push_back(
                    n ? IndiceCampoEmpresa(QString::fromLatin1(patron) + QString::number(n)) : -1);
        }
        const std::span<const int64_t> exportadas =
            ARowids.first(std::min(ARowids.size(), size_t(std::max(FTotal, 0))));
        if (exportadas.size() > kMaxEmpresas) {
            // Companies no longer in the table are left out and take no row.
            size_t presentes = 0;
            for (const int64_t rowid : exportadas)
                presentes += AEmpresas.FilaDeRowid(rowid) >= 0 ? 1 : 0;
            if (presentes > kMaxEmpresas) {
                const QLocale mx(QLocale::Spanish, QLocale::Mexico);
                throw EMuchasEmpresas(
                    QString::fromUtf8(
                        "No se escribió el libro \"%1\": una hoja de Excel guarda a "
                        "lo más %2 empresas debajo de sus encabezados, y se eligieron "
                        "%3. Seleccione menos empresas y expórtelas en varios "
                        "libros.")
                        .arg(info.fileName(), mx.toString(qulonglong(kMaxEmpresas)),
                             mx.toString(qulonglong(presentes))));
            }
        }
        const QStringList largos = CamposLargos(AEmpresas, exportadas, origen);
        if (!largos.isEmpty()) {
            constexpr int kMostrados = 5;
            QString lista = largos.mid(0, kMostrados).join(QStringLiteral("; "));
            if (largos.size() > kMostrados)
                lista += QString::fromUtf8(" y %1 más").arg(largos.size() - kMostrados);
            throw ECeldaLarga(
                QString::fromUtf8("No se escribió el libro \"%1\": una celda de un libro de "
                                  "Excel guarda a lo más 32,767 caracteres y %2: %3. Acorte ese "
                                  "texto en la empresa y vuelva a exportar.")
                    .arg(info.fileName(),
                         largos.size() == 1 ? QString::fromUtf8("este campo es más largo")
                                            : QString::fromUtf8("estos campos son más largos"),
                         lista));
        }

        // A temporary name beside the final one, reserved with mkstemp.
        QByteArray plantilla = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                                 info.fileName() + QStringLiteral(".XXXXXX"));
        const int fd = ::mkstemp(plantilla.data());
        if (fd < 0)
            throw EEscritura(QString::fromUtf8("no se pudo escribir en la carpeta \"%1\": %2")
                                 .arg(info.absolutePath(), RazonSistema()));
        ::close(fd);
        temporal = QFile::decodeName(plantilla);

        {
            TLibroSalida libro(temporal);
            lxw_worksheet* hoja = libro.Hoja();
            Comprobar(
                worksheet_set_column(hoja, 0, lxw_col_t(columnas.size() - 1), kAncho150px, nullptr),
                "al dar el ancho a las columnas");
            for (int c = 0; c < columnas.size(); ++c)
                Comprobar(worksheet_write_string(hoja, 0, lxw_col_t(c),
                                                 columnas[c].encabezado.toUtf8().constData(),
                                                 nullptr),
                          "al escribir los encabezados");
            std::string celda;
            QElapsedTimer reloj;
            reloj.start();
            lxw_row_t renglon = 1;
            const size_t total = exportadas.size();
            for (size_t i = 0; i < total; ++i) {
                const int fila = AEmpresas.FilaDeRowid(ARowids[i]);
                if (fila >= 0) {
                    for (size_t c = 0; c < origen.size(); ++c) {
                        if (origen[c] < 0 || AEmpresas.EsNulo(fila, origen[c]))
                            continue;
                        const std::string_view v = AEmpresas.TextoUtf8(fila, origen[c]);
                        if (v.empty())
                            continue;
                        TextoCelda(celda, v);
                        const lxw_error e = worksheet_write_string(hoja, renglon, lxw_col_t(c),
                                                                   celda.c_str(), nullptr);
                        if (e != LXW_NO_ERROR)
                            throw EEscritura(QString::fromUtf8("la empresa %1, campo %2: %3")
                                                 .arg(ARowids[i])
                                                 .arg(columnas[int(c)].campo,
                                                      QString::fromUtf8(lxw_strerror(e))));
                    }
                    ++renglon;
                }
                // The progress moves a few times a second, not after every company.
                if (reloj.elapsed() >= 50) {
                    reloj.restart();
                    SetPosition(int(i));
                }
            }
            SetPosition(FTotal);
            libro.Cerrar();
        }
        ::chmod(plantilla.constData(), 0600);
        if (std::rename(plantilla.constData(), QFile::encodeName(FFileName).constData()) != 0)
            throw EEscritura(
                QString::fromUtf8("no se pudo guardar \"%1\": %2").arg(FFileName, RazonSistema()));
        temporal.clear();
        resultado = QFileInfo::exists(FFileName);
    } catch (const ECeldaLarga& e) {
        FUltimoError = QString::fromUtf8(e.what());
        resultado = false;
    } catch (const EMuchasEmpresas& e) {
        FUltimoError = QString::fromUtf8(e.what());
        resultado = false;
    } catch (const std::exception& e) {
        FUltimoError = QString::fromUtf8("No se pudo escribir el libro \"%1\": %2. Revise que la "
                                         "carpeta exista, que pueda escribir en ella y que el "
                                         "archivo no esté abierto en otro programa.")
                           .arg(QFileInfo(FFileName).fileName(), QString::fromUtf8(e.what()));
        resultado = false;
    }
    if (!temporal.isEmpty())
        QFile::remove(temporal);
    FPantalla.Normal();
    return resultado;
}
