#pragma once
// The pointer shape of one program: what its screen objects (uMyScreen) share. Each of them asks
// for a shape or for none; the most recent request still in force is the shape shown, through
// the application's override cursor.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

enum class TCursorPantalla : uint8_t { Normal, AppStart, Reloj };

class TCursorPrograma {
public:
    TCursorPrograma() = default;
    ~TCursorPrograma();
    TCursorPrograma(const TCursorPrograma&) = delete;
    TCursorPrograma& operator=(const TCursorPrograma&) = delete;

    /// `AQuien` (a screen object) now asks for `ACursor`; Normal withdraws its request. A
    /// request replaces the one it had and becomes the most recent.
    void Pedir(const void* AQuien, TCursorPantalla ACursor);
    /// The pointer shape the program shows now (the last request still in force).
    TCursorPantalla Visible() const;

private:
    /// Makes the application's override cursor show the visible shape.
    void Aplicar();

    std::vector<std::pair<const void*, TCursorPantalla>> FPeticiones;
    bool FOverride = false;
};
