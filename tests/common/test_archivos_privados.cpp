// Folders and files the program writes for the user are the user's alone, whatever the umask.
#include "common/uArchivosPrivados.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Masks with 07777 so the set-id and sticky bits count along with the permissions. lstat reports a
// symbolic link's own mode rather than its target's. If the call fails, the expectation fails and
// the zeroed struct yields 0.
mode_t Modo(const QString& ruta) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(ruta).constData(), &st), 0) << ruta.toStdString();
    return st.st_mode & 07777;
}

/// A permissive umask for the length of a test: what is private must not depend on it.
class UmaskAbierto {
public:
    // umask(0) returns the previous mask, which the destructor puts back. With no mask, any
    // restriction seen afterwards must come from the mode the code under test asks for itself.
    UmaskAbierto() : FAnterior(::umask(0)) {}
    ~UmaskAbierto() { ::umask(FAnterior); }

private:
    mode_t FAnterior;
};

// Members are built in declaration order and destroyed in reverse. So the temporary folder is made
// under the runner's own mask, and that mask is restored before the folder is removed.
class ArchivosPrivados : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UmaskAbierto umask;
};

TEST_F(ArchivosPrivados, CarpetasNuevasPrivadasYLasExistentesSinTocar) {
    const QString existente = dir.filePath("existente");
    ASSERT_TRUE(QDir().mkdir(existente));
    // Sets 0755 explicitly, so the later check that this folder is left alone does not depend on
    // how mkdir applied the mode.
    ASSERT_EQ(::chmod(QFile::encodeName(existente).constData(), 0755), 0);
    const QString hoja = existente + "/a/b/c";
    // Three levels are missing under an existing folder, and the path ends in a slash; each new
    // level must come out 0700.
    ASSERT_TRUE(CrearCarpetaPrivada(hoja + "/"));
    for (const QString& c : {existente + "/a", existente + "/a/b", hoja})
        EXPECT_EQ(Modo(c), 0700u) << c.toStdString();
    EXPECT_EQ(Modo(existente), 0755u) << "a folder that exists is not changed";
    // A second call on a folder that already exists counts as success, not as an error.
    EXPECT_TRUE(CrearCarpetaPrivada(hoja)) << "again: it exists";

    // A file in the way is no folder.
    ASSERT_TRUE(testsupport::WriteFile(dir.filePath("archivo"), "x"));
    // "archivo" is a regular file, so nothing can be created beneath it and the call must report
    // failure.
    EXPECT_FALSE(CrearCarpetaPrivada(dir.filePath("archivo/sub")));
}

TEST_F(ArchivosPrivados, ArchivosNuevosYReemplazadosQuedanPrivados) {
    const QString nuevo = dir.filePath("nueva/carpeta/datos.dat");
    QString error;
    // The parents "nueva/carpeta" do not exist yet, so the write must create them as private
    // folders as well as the file itself.
    ASSERT_TRUE(EscribirArchivoPrivado(nuevo, "uno", &error)) << error.toStdString();
    EXPECT_EQ(testsupport::ReadFile(nuevo), "uno");
    EXPECT_EQ(Modo(nuevo), 0600u);
    EXPECT_EQ(Modo(dir.filePath("nueva/carpeta")), 0700u);

    // An old file readable by others is replaced by a private one.
    const QString viejo = dir.filePath("viejo.dat");
    ASSERT_TRUE(testsupport::WriteFile(viejo, "antes"));
    ASSERT_EQ(::chmod(QFile::encodeName(viejo).constData(), 0644), 0);
    // QSaveFile writes to a temporary file and replaces the target on commit. The 0600 check after
    // commit shows the replacement is private even though the old file was 0644.
    QSaveFile f(viejo);
    ASSERT_TRUE(AbrirArchivoPrivado(f));
    f.write("después");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(testsupport::ReadFile(viejo), "después");
    EXPECT_EQ(Modo(viejo), 0600u);

    // A file that cannot be written keeps the old one and says why.
    EXPECT_FALSE(EscribirArchivoPrivado(dir.filePath("viejo.dat/debajo"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// RestringirPermisos only clears group and other bits and never adds any. For example, 0755
// becomes 0700, but 0500 stays 0500 and 0400 stays 0400, with no owner write bit added.
TEST_F(ArchivosPrivados, RestringirSoloEstrecha) {
    struct Caso {
        const char* nombre;
        bool carpeta;
        mode_t antes, despues;
    };
    const Caso casos[] = {
        {"carpeta-abierta", true, 0755, 0700},     {"carpeta-privada", true, 0700, 0700},
        {"carpeta-estrecha", true, 0500, 0500},    {"archivo-abierto", false, 0644, 0600},
        {"archivo-de-todos", false, 0666, 0600},   {"archivo-privado", false, 0600, 0600},
        {"archivo-de-lectura", false, 0400, 0400},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = dir.filePath(c.nombre);
        if (c.carpeta)
            ASSERT_TRUE(QDir().mkdir(ruta));
        else
            ASSERT_TRUE(testsupport::WriteFile(ruta, "x"));
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), c.antes), 0);
        EXPECT_TRUE(RestringirPermisos(ruta));
        EXPECT_EQ(Modo(ruta), c.despues);
    }
    // A path that does not exist is not an error.
    EXPECT_TRUE(RestringirPermisos(dir.filePath("no-existe")));
    // A symbolic link is not followed.
    const QString destino = dir.filePath("archivo-abierto");
    ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0644), 0);
    // The link points at a 0644 file. Restricting through the link fails and leaves the target at
    // 0644.
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(),
                        QFile::encodeName(dir.filePath("enlace")).constData()),
              0);
    EXPECT_FALSE(RestringirPermisos(dir.filePath("enlace")));
    EXPECT_EQ(Modo(destino), 0644u);
}

} // namespace
