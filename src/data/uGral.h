#pragma once
// Shared logic of the program: which executives of a company an action addresses, the general
// company fields, the characters no address may hold, and texts read in several windows.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

/// Executive 1 to 6 of a company (the field groups EJECUTIVO_..._1 to EJECUTIVO_..._6).
enum TPersona : uint8_t { ePersona1 = 0, ePersona2, ePersona3, ePersona4, ePersona5, ePersona6 };

/// A set of executives in one byte: bit k is executive k + 1. Stored as 0 to 63.
class TPersonas {
public:
    constexpr TPersonas() = default;
    constexpr explicit TPersonas(uint8_t bits) : FBits(bits) {}
    constexpr TPersonas(std::initializer_list<TPersona> list) {
        for (TPersona p : list)
            FBits = uint8_t(FBits | (1u << p));
    }
    /// Takes the low six bits of a stored value (anything above is not an executive).
    static constexpr TPersonas FromStored(int64_t value) {
        return TPersonas(uint8_t(value & 0x3F));
    }

    constexpr bool contains(TPersona p) const { return (FBits >> p) & 1u; }
    constexpr void include(TPersona p) { FBits = uint8_t(FBits | (1u << p)); }
    constexpr void exclude(TPersona p) { FBits = uint8_t(FBits & ~(1u << p)); }
    constexpr bool empty() const { return FBits == 0; }
    constexpr uint8_t bits() const { return FBits; }
    constexpr bool operator==(const TPersonas&) const = default;

private:
    uint8_t FBits = 0;
};

/// Executive numbers 1 to 6.
using TArrayPersona = std::vector<int32_t>;

/// The executives chosen for one action (mail, export, campaign data).
class TPersonaSeleccionados {
public:
    TPersonas Personas() const { return FPersonas; }
    void Assign(const TPersonaSeleccionados& other) { FPersonas = other.FPersonas; }
    void Assign(TPersonas personas) { FPersonas = personas; }
    /// The number of executives in the set.
    int Count() const;
    /// Appends the number (1 to 6) of every chosen executive in ascending order; the array is
    /// not emptied first.
    void Seleccionados(TArrayPersona& personas) const;

private:
    TPersonas FPersonas;
};

/// The eight general company fields, in the order the export writes them.
inline constexpr std::array<const char*, 8> CamposGenerales = {
    "RAZON_SOCIAL",     "RAZON_COMERCIAL", "DIRECCION", "COLONIA",
    "CIUDAD_MUNICIPIO", "ESTADO",          "CP",        "TELEFONOS"};

/// The 25 characters no e-mail address may contain.
QString InvalidEmailChars();

// Texts read by several windows.
inline const char* const rsSeleccioneHoja = "Seleccione la hoja del Libro de Microsoft Excel";
inline const char* const rsHagaClicImportar = "Haga clic en Importar para iniciar ->";
inline const char* const rsEscribaNombreBase = "Esciba el nombre de la base de datos";
inline const char* const rsNuevaCampaign = "Nueva campaña";

class TdmBase;

/// The identity of one company database: its file name without folder and extension.
class TDatosBase {
public:
    explicit TDatosBase(TdmBase* ADataModule = nullptr) : FOwner(ADataModule) {}
    virtual ~TDatosBase() = default;

    TdmBase* Owner() const { return FOwner; }
    /// The name, a point and "sdb" (".sdb" for an empty name).
    QString NombreBase() const { return FNombreBase + QStringLiteral(".sdb"); }
    /// The name itself (without ".sdb").
    QString Nombre() const { return FNombreBase; }
    /// Stores the name unchanged (without folder and without ".sdb").
    void SetNombreBase(const QString& ANombre) { FNombreBase = ANombre; }
    /// The data module's documents base folder followed by NombreBase (the real documents base
    /// folder without a data module).
    QString RutaCompleta() const;
    /// The name with its last extension removed ("Clientes.2024" gives "Clientes").
    QString Titulo() const;
    /// The constant "TarvexYYYYMMDD".
    static QString GeneradorBase() { return QStringLiteral("TarvexYYYYMMDD"); }

    /// Copies the other identity's name.
    void Asignar(const TDatosBase& ADatosBase) { FNombreBase = ADatosBase.FNombreBase; }
    /// Empties the name.
    void Limpiar() { FNombreBase.clear(); }

private:
    TdmBase* FOwner;
    QString FNombreBase;
};

/// The address rule: not empty, exactly one "@", none of InvalidEmailChars() (compared exactly,
/// so capitals of the listed letters pass), no control character and at most 254 characters.
bool DireccionCorreoValida(const QString& correo);
