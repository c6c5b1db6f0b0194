// bench-ventana [--veces N] FILE...: the main window on a real X display (QT_QPA_PLATFORM=xcb),
// driven with real input through XTest and watched on the screen the server holds. For each
// company database (made by gen-directory; a copy is worked on, the file is never changed):
//   1. "Abrir" clicked on the backstage's start page (the open dialog answering with the file)
//      until the grid has painted its first rows, against a bare read loop of the same rows and
//      columns;
//   2. a star of the rating editor, a colour of the palette and "Eliminar" of five companies,
//      each clicked on the ribbon, against a repaint of the unchanged window;
//   3. F3 and one letter right after opening, until the grid shows the filtered rows;
//   4. a column header dragged to the group box, until the grouped rows are painted;
//   5. the peak memory of opening it (VmHWM), each load in a child process of its own, against
//      the same child reading the rows bare, beside VmRSS and the size of the file.
// Every figure is the time from the input sent to the server (or the command called) until the
// grid's viewport has painted the result and the screen read back from the server shows it.
// Runs of the step (B) and of its anchor (A) alternate, A B A B..., and both are reported by
// their best and their median with the ratio B/A.
#include "CarpetasBench.h"
#include "EntradaX.h"
#include "LimiteCarga.h"
#include "Medicion.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uCamposEmpresa.h"
#include "logging/uquilLogAuto.h"
#include "shell/fInicio.h"
#include "shell/fMain.h"
#include "shell/uAplicacion.h"
#include "shell/uComandosBase.h"
#include "widgets/uBackstage.h"
#include "widgets/uGridBandas.h"
#include "widgets/uRibbonEditores.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kFallo = -1;

// ---- the application: tells when a watched widget has finished a paint

class TAplicacionBench final : public TAplicacion {
public:
    TAplicacionBench(int& argc, char** argv, const TEntorno& AEntorno)
        : TAplicacion(argc, argv, AEntorno) {}

    /// From now on, the first paint of `w` that ends with `condicion` true (any paint without a
    /// condition) ends the wait.
    void Vigilar(QWidget* w, std::function<bool()> condicion) {
        FVigilado = w;
        FCondicion = std::move(condicion);
        FCumplida = false;
    }
    bool Cumplida() const { return FCumplida; }

    bool notify(QObject* o, QEvent* e) override {
        const bool pintura =
            !FCumplida && FVigilado && o == FVigilado && e->type() == QEvent::Paint;
        const bool r = TAplicacion::notify(o, e);
        if (pintura && (!FCondicion || FCondicion()))
            FCumplida = true;
        return r;
    }

private:
    QWidget* FVigilado = nullptr;
    std::function<bool()> FCondicion;
    bool FCumplida = true;
};

// ---- message boxes: a user who answers Yes to every question

class TPresentadorSi final : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override {
        for (int b : caja.botones)
            if (b == mb::IdYes)
                return mb::IdYes;
        std::fprintf(stderr, "  (caja: %s)\n", caja.texto.toUtf8().constData());
        return caja.predeterminado;
    }
};

// ---- /proc

long CampoStatusKiB(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string prefijo = std::string(campo) + ":";
    while (std::getline(f, linea))
        if (linea.rfind(prefijo, 0) == 0)
            return std::stol(linea.substr(prefijo.size()));
    return -1;
}

bool ReiniciarPico() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}

std::string CargaSistema() {
    std::ifstream f("/proc/loadavg");
    std::string s;
    std::getline(f, s);
    return s;
}

// ---- the set-up main() makes, with a scratch program folder and documents folder

struct TPrograma {
    QTemporaryDir dir;
    TPresentadorSi presentador;
    TEntorno entorno;
    std::optional<TdmMain> dm;
    std::optional<TfrmMain> v;

    TPrograma() {
        entorno.Carpetas = medicion::CarpetasPrograma(dir);
        entorno.Presentador = &presentador;
        dm.emplace(entorno);
        v.emplace(*dm, entorno);
        v->move(0, 0);
        v->resize(1280, 800);
        v->show();
        v->activateWindow();
    }
    ~TPrograma() {
        v.reset();
        dm.reset();
    }
    /// A copy of the database in the scratch folder (the steps change companies).
    QString Copia(const QString& archivo) {
        const QString copia =
            dir.filePath(QStringLiteral("copia-") + QFileInfo(archivo).fileName());
        QFile::remove(copia);
        if (!QFile::copy(archivo, copia))
            return {};
        return copia;
    }
};

void Esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class F> bool EsperarQue(F&& condicion, int plazoMs) {
    QElapsedTimer t;
    t.start();
    while (!condicion()) {
        if (t.elapsed() > plazoMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

QPoint Centro(const QWidget& w, const QRect& r) {
    return w.mapToGlobal(r.center());
}

QRect RectGlobal(const QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// ---- the measurements

/// A step (B) and its anchor (A), run in turns.
struct TSerie {
    explicit TSerie(const char* ANombre, bool APorComando = false)
        : nombre(ANombre), porComando(APorComando) {}
    const char* nombre;
    std::vector<double> a, b;
    bool porComando = false; // B starts with a call instead of X input
    bool sinCambio = false;  // some run of B painted without the screen changing
};

void Imprimir(const TSerie& s, const char* ancla) {
    auto validos = [](const std::vector<double>& v) {
        std::vector<double> r;
        for (double x : v)
            if (x >= 0)
                r.push_back(x);
        return r;
    };
    const std::vector<double> a = validos(s.a), b = validos(s.b);
    if (a.empty() || b.empty() || b.size() < s.b.size()) {
        std::printf("  %-40s no se alcanzó (%zu de %zu)\n", s.nombre, b.size(), s.b.size());
        if (a.empty() || b.empty())
            return;
    }
    const double bmin = medicion::Mejor(b), bmed = medicion::Mediana(b);
    const double amin = medicion::Mejor(a), amed = medicion::Mediana(a);
    std::printf("  %-40s %8.1f ms (mediana %8.1f) | %s %7.1f ms (mediana %7.1f) | proporcion "
                "%6.2f (mediana %6.2f)%s%s\n",
                s.nombre, bmin, bmed, ancla, amin, amed, bmin / std::max(amin, 1e-3),
                bmed / std::max(amed, 1e-3), s.porComando ? " [por comando, no por entrada X]" : "",
                s.sinCambio ? " [la pantalla no cambió en alguna vuelta]" : "");
    std::fflush(stdout);
}

class TBanco {
public:
    TBanco(TAplicacionBench& app, TPrograma& prog, TEntradaX& x, int veces)
        : FApp(app), P(prog), X(x), FVeces(veces), V(*prog.v), G(prog.v->Grid()) {}

    void Archivo(const QString& original);

private:
    TAplicacionBench& FApp;
    TPrograma& P;
    TEntradaX& X;
    const int FVeces;
    TfrmMain& V;
    TGridBandas& G;
    QString FCopia;

    QRect Region() const { return RectGlobal(*G.viewport()); }

    /// Waits for the watched paint, then reads the screen back: until it differs from `antes`
    /// when given. The milliseconds since `t`, or kFallo when the paint never came.
    double Terminar(const QElapsedTimer& t, const std::vector<char>* antes, TSerie* serie,
                    int plazoMs = 120000) {
        while (!FApp.Cumplida()) {
            if (t.elapsed() > plazoMs)
                return kFallo;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        std::vector<char> ahora = X.Captura(Region());
        if (antes) {
            QElapsedTimer espera;
            espera.start();
            while (ahora == *antes && espera.elapsed() < 2000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                ahora = X.Captura(Region());
            }
            if (ahora == *antes && serie)
                serie->sinCambio = true;
        }
        return double(t.nsecsElapsed()) / 1e6;
    }

    /// A click of the first button where the pointer is, timed until the grid has painted with
    /// `hecho` true and the screen read back differs from before the click.
    double ClicHasta(std::function<bool()> hecho, TSerie& serie) {
        const std::vector<char> antes = X.Captura(Region());
        FApp.Vigilar(G.viewport(), std::move(hecho));
        QElapsedTimer t;
        t.start();
        X.Boton(1, true);
        X.Boton(1, false);
        X.Sincronizar();
        return Terminar(t, &antes, &serie);
    }

    /// The anchor of the commands: the whole window painted again with nothing changed.
    double Repintar() {
        Esperar(30);
        FApp.Vigilar(G.viewport(), nullptr);
        QElapsedTimer t;
        t.start();
        for (QWidget* w : V.findChildren<QWidget*>())
            if (w->isVisible())
                w->update();
        V.update();
        return Terminar(t, nullptr, nullptr, 10000);
    }

    void Abierta() {
        EsperarQue([this] { return !P.dm->CargandoEmpresas(); }, 600000);
        EsperarQue([this] { return !G.Modelo().Calentando(); }, 600000);
        Esperar(50);
    }

    void Reabrir() {
        V.ComandosBase().Cerrar();
        Esperar(20);
        V.ComandosBase().Abrir(FCopia);
        EsperarQue([this] { return !P.dm->CargandoEmpresas(); }, 600000);
        Esperar(50);
    }

    int ColumnaTexto() {
        int c = G.Modelo().IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
        if (c < 0 || G.RectCelda(0, c).isEmpty())
            c = G.Modelo().ColumnasVisibles().value(1, 0);
        return c;
    }

    /// Clicks on the row at a shown position (with Shift to extend the selection).
    void ClicFila(int posicion, bool shift) {
        const QRect r = G.RectCelda(posicion, ColumnaTexto());
        if (shift)
            X.Tecla("Shift_L", true);
        X.Clic(Centro(*G.viewport(), r));
        if (shift)
            X.Tecla("Shift_L", false);
        X.Sincronizar();
        Esperar(40);
    }

    QToolButton* BotonDe(const QString& caption) {
        QAction* a = V.Accion(caption);
        for (QToolButton* b : V.findChildren<QToolButton*>())
            if (a && b->defaultAction() == a && b->isVisible())
                return b;
        return nullptr;
    }

    template <class T> T* Visible() {
        for (T* w : V.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    int64_t RowidActual() {
        int64_t r = -1;
        G.RowidActual(r);
        return r;
    }

    void Abrir(const QString& archivo, int empresas);
    void Calificar();
    void Colorear();
    void Eliminar();
    void Buscar();
    void Agrupar();
};

void TBanco::Archivo(const QString& original) {
    FCopia = P.Copia(original);
    if (FCopia.isEmpty()) {
        std::printf("%s: no se pudo copiar\n", qPrintable(original));
        return;
    }
    int empresas = 0;
    {
        // warms the file cache; the count of the companies read as the program reads them
        sqlite::Database db(FCopia);
        db.exec("select count(*) from Empresas where RAZON_SOCIAL is not null");
        TTablaEmpresas t(P.entorno);
        t.Abrir(db);
        empresas = t.Count();
    }
    std::printf("%s: %d empresas, %.1f MiB\n", qPrintable(original), empresas,
                double(QFileInfo(original).size()) / (1024 * 1024));
    std::fflush(stdout);
    Abrir(FCopia, empresas);
    Abierta();
    Calificar();
    Colorear();
    Eliminar();
    Agrupar();
    Buscar();
    V.ComandosBase().Cerrar();
    Esperar(50);
}

void TBanco::Abrir(const QString& archivo, int empresas) {
    // "Abrir" of the backstage's start page, clicked; its open dialog answers with the file.
    P.entorno.Escritorio.elegirArchivo = [archivo](QWidget*, const TDialogoArchivo&) {
        return archivo;
    };
    auto* boton = V.PaginaInicio().findChild<QAbstractButton*>(QStringLiteral("btnAbrir"));
    TSerie primera("1. abrir hasta las primeras filas", boton == nullptr);
    std::vector<double> todas;
    for (int r = 0; r < FVeces; ++r) {
        {
            QElapsedTimer t;
            t.start();
            sqlite::Database db(archivo);
            medicion::LeerComoTexto(db);
            primera.a.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        V.ComandosBase().Cerrar();
        FApp.Vigilar(G.viewport(), [this] { return G.Modelo().FilasVista() == 0; });
        G.viewport()->update();
        EsperarQue([this] { return FApp.Cumplida(); }, 5000);
        if (boton) {
            V.Backstage().Popup();
            V.Backstage().SetPaginaActiva(TfrmMain::bvtInicio);
            EsperarQue([boton] { return boton->isVisible(); }, 5000);
            X.Mover(boton->mapToGlobal(boton->rect().center()));
            X.Sincronizar();
        }
        Esperar(40);
        const std::vector<char> antes = X.Captura(Region());
        FApp.Vigilar(G.viewport(), [this] { return G.Modelo().FilasVista() > 0; });
        QElapsedTimer t;
        t.start();
        if (boton) {
            X.Boton(1, true);
            X.Boton(1, false);
            X.Sincronizar();
        } else if (!V.ComandosBase().Abrir(archivo)) {
            std::printf("  no se abrió %s\n", qPrintable(archivo));
            return;
        }
        primera.b.push_back(Terminar(t, &antes, &primera));
        EsperarQue([this] { return !P.dm->CargandoEmpresas(); }, 600000);
        todas.push_back(double(t.nsecsElapsed()) / 1e6);
        Esperar(30);
    }
    Imprimir(primera, "lectura sola");
    std::printf("  %-40s %8.1f ms (mediana %8.1f) para %d empresas\n",
                "   (hasta tener todas las empresas)", medicion::Mejor(todas),
                medicion::Mediana(todas), empresas);
}

void TBanco::Calificar() {
    TSerie s("2a. calificación (estrella de la cinta)");
    TRating* estrellas = Visible<TRating>();
    if (!estrellas) {
        std::printf("  %-40s sin el editor de calificación en la cinta\n", s.nombre);
        return;
    }
    ClicFila(0, false);
    const int64_t rowid = RowidActual();
    auto calificacion = [this, rowid] {
        const TTablaEmpresas& t = P.dm->fdqEmpresas();
        const int fila = t.FilaDeRowid(rowid);
        return fila < 0 ? -1 : int(t.Entero(fila, ce::Calificacion).value_or(0));
    };
    auto puntoEstrella = [estrellas](int k) {
        for (int x = 0; x < estrellas->width(); ++x)
            if (estrellas->EstrellaEn(QPoint(x, estrellas->height() / 2)) == k) {
                int fin = x;
                while (fin + 1 < estrellas->width() &&
                       estrellas->EstrellaEn(QPoint(fin + 1, estrellas->height() / 2)) == k)
                    ++fin;
                return estrellas->mapToGlobal(QPoint((x + fin) / 2, estrellas->height() / 2));
            }
        return QPoint(-1, -1);
    };
    for (int r = 0; r < FVeces; ++r) {
        s.a.push_back(Repintar());
        const int k = calificacion() == 3 ? 4 : 3;
        X.Mover(puntoEstrella(k));
        X.Sincronizar();
        Esperar(30);
        s.b.push_back(ClicHasta([&] { return calificacion() == k; }, s));
    }
    Imprimir(s, "repintar");
}

void TBanco::Colorear() {
    TSerie s("2b. color (paleta)");
    TColorPicker* selector = Visible<TColorPicker>();
    QMenu* paleta = V.SelectorColor().Paleta();
    if (!selector || !paleta) {
        std::printf("  %-40s sin el selector de color en la cinta\n", s.nombre);
        return;
    }
    const int64_t rowid = RowidActual();
    auto color = [this, rowid] {
        const TTablaEmpresas& t = P.dm->fdqEmpresas();
        const int fila = t.FilaDeRowid(rowid);
        return fila < 0 ? std::string() : std::string(t.TextoUtf8(fila, ce::Color));
    };
    for (int r = 0; r < FVeces; ++r) {
        s.a.push_back(Repintar());
        const QString nombre = r % 2 ? QStringLiteral("Azul") : QStringLiteral("Rojo");
        QColor elegido;
        for (const TColorHtml& c : ColoresHtml4())
            if (c.Nombre == nombre)
                elegido = c.Color;
        const std::string texto = ColorATexto(elegido).toStdString();
        X.Clic(selector->mapToGlobal(selector->rect().center()));
        X.Sincronizar();
        if (!EsperarQue(
                [paleta] {
                    return paleta->isVisible() && paleta->windowHandle() &&
                           paleta->windowHandle()->isExposed();
                },
                5000)) {
            s.b.push_back(kFallo);
            continue;
        }
        QAction* accion = nullptr;
        for (QAction* a : paleta->actions())
            if (a->text() == nombre)
                accion = a;
        if (!accion) {
            s.b.push_back(kFallo);
            paleta->hide();
            continue;
        }
        X.Mover(paleta->mapToGlobal(paleta->actionGeometry(accion).center()));
        X.Sincronizar();
        Esperar(40);
        s.b.push_back(ClicHasta([&] { return color() == texto && !paleta->isVisible(); }, s));
    }
    Imprimir(s, "repintar");
}

void TBanco::Eliminar() {
    TSerie s("2c. Eliminar 5 empresas (Sí)");
    QToolButton* boton = BotonDe(QStringLiteral("Eliminar"));
    if (!boton) {
        std::printf("  %-40s sin el botón en la cinta\n", s.nombre);
        return;
    }
    for (int r = 0; r < FVeces; ++r) {
        s.a.push_back(Repintar());
        ClicFila(0, false);
        ClicFila(4, true);
        if (G.CuentaSeleccionadas() != 5) {
            std::printf("  (se seleccionaron %d empresas en lugar de 5)\n",
                        G.CuentaSeleccionadas());
        }
        const int quedan = P.dm->fdqEmpresas().Count() - G.CuentaSeleccionadas();
        X.Mover(boton->mapToGlobal(boton->rect().center()));
        X.Sincronizar();
        Esperar(30);
        s.b.push_back(
            ClicHasta([this, quedan] { return P.dm->fdqEmpresas().Count() == quedan; }, s));
    }
    Imprimir(s, "repintar");
}

void TBanco::Agrupar() {
    TSerie s("4. agrupar (encabezado a la caja)");
    if (!G.CajaGruposVisible()) {
        if (QToolButton* b = BotonDe(QStringLiteral("Agrupar"))) {
            X.Clic(b->mapToGlobal(b->rect().center()));
            X.Sincronizar();
        }
        EsperarQue([this] { return G.CajaGruposVisible(); }, 5000);
        Esperar(50);
    }
    if (!G.CajaGruposVisible()) {
        std::printf("  %-40s la caja de grupos no se mostró\n", s.nombre);
        return;
    }
    int columna = -1;
    for (const char* nombre : {"ESTADO", "CIUDAD", "RAMO"}) {
        const int c = G.Modelo().IndiceColumna(QString::fromLatin1(nombre));
        const QRect r = c >= 0 ? G.RectCelda(0, c) : QRect();
        if (!r.isEmpty() && r.right() < G.viewport()->width()) {
            columna = c;
            break;
        }
    }
    if (columna < 0)
        columna = ColumnaTexto();
    s.nombre = columna == G.Modelo().IndiceColumna(QStringLiteral("ESTADO"))
                   ? "4. agrupar por estado (arrastre)"
                   : "4. agrupar (arrastre de un encabezado)";
    QWidget* encabezado = G.Encabezado();
    QWidget* caja = G.CajaGrupos();
    for (int r = 0; r < FVeces; ++r) {
        s.a.push_back(Repintar());
        const QRect celda = G.RectCelda(0, columna);
        const QPoint enVista = G.viewport()->mapToGlobal(celda.center());
        // the column captions are the last row of the header (the filter row is hidden)
        const QPoint inicio(enVista.x(),
                            encabezado->mapToGlobal(QPoint(0, encabezado->height() - 9)).y());
        const QPoint destino = caja->mapToGlobal(caja->rect().center());
        const std::vector<char> antes = X.Captura(Region());
        X.Mover(inicio);
        X.Sincronizar();
        Esperar(20);
        X.Boton(1, true);
        X.Sincronizar();
        Esperar(20);
        for (int paso = 1; paso <= 8; ++paso) {
            X.Mover(inicio + (destino - inicio) * paso / 8);
            X.Sincronizar();
            Esperar(10);
        }
        FApp.Vigilar(G.viewport(), [this] { return !G.Modelo().Grupos().isEmpty(); });
        QElapsedTimer t;
        t.start();
        X.Boton(1, false);
        X.Sincronizar();
        s.b.push_back(Terminar(t, &antes, &s, 60000));
        G.LimpiarGrupos();
        Esperar(50);
        EsperarQue([this] { return !G.Modelo().Calentando(); }, 600000);
    }
    Imprimir(s, "repintar");
    G.SetCajaGruposVisible(false);
    Esperar(30);
}

void TBanco::Buscar() {
    TSerie s("3. F3 y una letra, recién abierta");
    QLineEdit* editor = G.EditorBusqueda();
    for (int r = 0; r < FVeces; ++r) {
        Reabrir();
        s.a.push_back(Repintar());
        X.Enfocar(V.winId());
        X.Pulsar("F3");
        X.Sincronizar();
        if (!EsperarQue([&] { return G.PanelBusquedaVisible() && editor && editor->hasFocus(); },
                        5000)) {
            std::printf("  (F3 no abrió la búsqueda)\n");
            s.b.push_back(kFallo);
            continue;
        }
        Esperar(30);
        const std::vector<char> antes = X.Captura(Region());
        FApp.Vigilar(G.viewport(), [this] { return G.TextoBusqueda() == QLatin1String("a"); });
        QElapsedTimer t;
        t.start();
        X.Pulsar("a");
        X.Sincronizar();
        s.b.push_back(Terminar(t, &antes, &s));
        G.SetTextoBusqueda(QString());
        X.Pulsar("F3");
        X.Sincronizar();
        EsperarQue([this] { return !G.PanelBusquedaVisible(); }, 5000);
    }
    Imprimir(s, "repintar");
}

// ---- peak memory: each load in a child process of its own

/// The child: the window as main() builds it, then the database opened (or, for the anchor,
/// its rows read bare) until everything is read and the grid's columns are built. Prints
/// "memoria RSS_ANTES HWM RSS_DESPUES" in KiB.
int HijoMemoria(TAplicacionBench&, const QString& archivo, bool bare) {
    TPrograma prog;
    Esperar(200);
    const QString copia = prog.Copia(archivo);
    const long antes = CampoStatusKiB("VmRSS");
    const bool reiniciado = ReiniciarPico();
    if (bare) {
        sqlite::Database db(copia);
        medicion::LeerComoTexto(db);
    } else {
        prog.v->ComandosBase().Abrir(copia);
        EsperarQue([&] { return !prog.dm->CargandoEmpresas(); }, 600000);
        EsperarQue([&] { return !prog.v->Grid().Modelo().Calentando(); }, 600000);
        prog.v->Grid().viewport()->repaint();
    }
    const long pico = CampoStatusKiB("VmHWM");
    const long despues = CampoStatusKiB("VmRSS");
    // Then the rating of one company, as the ribbon's star applies it: the peak it adds.
    long picoCalificar = pico;
    if (!bare) {
        prog.v->Grid().SeleccionarRowids({prog.dm->fdqEmpresas().Rowid(0)});
        prog.v->SelectorCalificacion().Elegir(3);
        prog.v->Grid().viewport()->repaint();
        picoCalificar = CampoStatusKiB("VmHWM");
    }
    std::printf("memoria %ld %ld %ld %d %ld\n", antes, pico, despues, reiniciado ? 1 : 0,
                picoCalificar);
    std::fflush(stdout);
    return 0;
}

void Memoria(const QString& programa, const QString& archivo, int veces) {
    struct TMuestra {
        long antes = -1, pico = -1, despues = -1, picoCalificar = -1;
        bool reiniciado = false;
    };
    auto correr = [&](bool bare) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(
            programa,
            {bare ? QStringLiteral("--hijo-lectura") : QStringLiteral("--hijo-memoria"), archivo});
        p.waitForFinished(600000);
        TMuestra m;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (l.startsWith("memoria ")) {
                const QList<QByteArray> c = l.split(' ');
                if (c.size() >= 5) {
                    m.antes = c[1].toLong();
                    m.pico = c[2].toLong();
                    m.despues = c[3].toLong();
                    m.reiniciado = c[4] == "1";
                    if (c.size() >= 6)
                        m.picoCalificar = c[5].toLong();
                }
            }
        return m;
    };
    std::vector<double> picoB, rssB, crecB, picoA, picoCal;
    bool reiniciado = true;
    for (int r = 0; r < veces; ++r) {
        const TMuestra a = correr(true), b = correr(false);
        if (a.pico < 0 || b.pico < 0) {
            std::printf("  5. memoria: un proceso hijo no respondió\n");
            return;
        }
        reiniciado = reiniciado && a.reiniciado && b.reiniciado;
        picoA.push_back(double(a.pico) / 1024);
        picoB.push_back(double(b.pico) / 1024);
        rssB.push_back(double(b.despues) / 1024);
        crecB.push_back(double(b.pico - b.antes) / 1024);
        picoCal.push_back(double(b.picoCalificar) / 1024);
    }
    const double archivoMiB = double(QFileInfo(archivo).size()) / (1024 * 1024);
    std::printf("  5. memoria al abrir (un proceso por carga%s):\n",
                reiniciado ? "" : "; sin clear_refs: pico desde el arranque");
    std::printf("     VmHWM %.0f MiB (mediana %.0f) | lectura sola %.0f MiB (mediana %.0f) | "
                "proporcion %.2f\n",
                medicion::Mejor(picoB), medicion::Mediana(picoB), medicion::Mejor(picoA),
                medicion::Mediana(picoA), medicion::Mediana(picoB) / medicion::Mediana(picoA));
    std::printf("     crecimiento al abrir %.0f MiB (mediana %.0f), VmRSS después %.0f MiB, "
                "archivo %.1f MiB: proporcion %.2f del archivo\n",
                medicion::Mejor(crecB), medicion::Mediana(crecB), medicion::Mediana(rssB),
                archivoMiB, medicion::Mediana(crecB) / archivoMiB);
    std::printf("     VmHWM después de calificar una empresa %.0f MiB (mediana %.0f): proporcion "
                "%.2f del archivo\n",
                medicion::Mejor(picoCal), medicion::Mediana(picoCal),
                medicion::Mediana(picoCal) / archivoMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    quil::TquilLogGuard log(false);
    // The application's last net for exceptions writes them to the standard error output.
    const TEntorno entornoAplicacion;
    TAplicacionBench app(argc, argv, entornoAplicacion);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    QApplication::setApplicationName(QStringLiteral("Tarvex Mailing"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench-ventana necesita una pantalla X: QT_QPA_PLATFORM=xcb y "
                             "DISPLAY (scripts/bench-ventana lo prepara)\n");
        return 2;
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.size() == 2 &&
        (args[0] == QLatin1String("--hijo-memoria") || args[0] == QLatin1String("--hijo-lectura")))
        return HijoMemoria(app, args[1], args[0] == QLatin1String("--hijo-lectura"));
    int veces = 5;
    if (args.size() >= 2 && args[0] == QLatin1String("--veces")) {
        veces = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: bench-ventana [--veces N] ARCHIVO...\n");
        return 2;
    }
    TEntradaX x;
    if (!x.Valida()) {
        std::fprintf(stderr, "bench-ventana: %s\n", x.Error().c_str());
        return 2;
    }
    std::printf("carga del sistema al empezar: %s\n", CargaSistema().c_str());
    std::printf("cada paso: mejor (mediana) de %d vueltas, alternadas con su ancla\n", veces);
    std::fflush(stdout);
    {
        TPrograma prog;
        EsperarQue([&] { return prog.v->windowHandle() && prog.v->windowHandle()->isExposed(); },
                   10000);
        x.Enfocar(prog.v->winId());
        Esperar(300);
        {
            // what reading the grid's region back from the server costs (in every figure)
            const QRect region = RectGlobal(*prog.v->Grid().viewport());
            std::vector<double> lecturas;
            for (int r = 0; r < 5; ++r)
                lecturas.push_back(medicion::Ms([&] { x.Captura(region); }));
            std::printf("lectura de la pantalla (%dx%d): %.1f ms (mediana)\n", region.width(),
                        region.height(), medicion::Mediana(lecturas));
        }
        TBanco banco(app, prog, x, veces);
        for (const QString& a : args)
            banco.Archivo(a);
    }
    for (const QString& a : args) {
        std::printf("%s:\n", qPrintable(a));
        Memoria(QCoreApplication::applicationFilePath(), a, veces);
    }
    std::printf("carga del sistema al terminar: %s\n", CargaSistema().c_str());
    return 0;
}
