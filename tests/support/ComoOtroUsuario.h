#pragma once
// Runs file access of the calling thread as another user and group. The tests run as root, for
// whom every file is writable; a file that cannot be written only shows as another user. The
// file-system ids are per thread, and changing the user id away from 0 drops root's file
// capabilities until it is set back.
#include <sys/fsuid.h>
#include <sys/types.h>

namespace testsupport {

class TComoOtroUsuario {
public:
    /// 65534 is "nobody" and "nogroup".
    explicit TComoOtroUsuario(uid_t usuario = 65534, gid_t grupo = 65534)
        : FGrupoAnterior(gid_t(setfsgid(grupo))), FAnterior(uid_t(setfsuid(usuario))) {}
    ~TComoOtroUsuario() {
        setfsuid(FAnterior);
        setfsgid(FGrupoAnterior);
    }
    TComoOtroUsuario(const TComoOtroUsuario&) = delete;
    TComoOtroUsuario& operator=(const TComoOtroUsuario&) = delete;

private:
    gid_t FGrupoAnterior;
    uid_t FAnterior;
};

} // namespace testsupport
