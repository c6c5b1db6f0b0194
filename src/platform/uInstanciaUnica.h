#pragma once
// Lets one instance of the program run per user. The first instance holds a lock file and listens
// on a local socket in the user's runtime folder; a later start hands its command line to it and
// ends.
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;

class TInstanciaUnica : public QObject {
    Q_OBJECT
public:
    /// `nombre` names the program ("tarvex"); `carpeta` is where the lock and the socket live
    /// (empty: the user's runtime folder).
    explicit TInstanciaUnica(const QString& nombre, const QString& carpeta = {},
                             QObject* parent = nullptr);
    ~TInstanciaUnica() override;

    /// How a start ended.
    enum class TInicio {
        /// This is the only instance: it now holds the lock and listens.
        Unica,
        /// Another instance runs and has received the command line.
        Entregada,
        /// Another instance holds the lock but never answered: this one neither runs nor
        /// handed anything over.
        SinRespuesta,
    };

    /// Takes the lock, or hands the command line to the instance holding it.
    TInicio Iniciar(const QStringList& lineaComandos);

    /// The lock file's path (the updater waits until nobody holds it).
    QString RutaBloqueo() const;
    QString RutaSocket() const;

    /// True when a running instance holds the lock at `rutaBloqueo`.
    static bool EnUso(const QString& rutaBloqueo);

signals:
    /// A later start asked for the window to come forward, with its command line.
    void OtraInstancia(const QStringList& lineaComandos);

private:
    void atenderConexion();

    QString FCarpeta;
    QString FNombre;
    std::unique_ptr<QLockFile> FBloqueo;
    QLocalServer* FServidor = nullptr;
};
