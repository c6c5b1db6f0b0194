#pragma once
// The recipients of the mail command: one "Para" recipient per usable address of the chosen
// executives of the selected companies.
#include "campaigns/uCampaigns.h"
#include "data/uGral.h"

#include <span>
#include <vector>

class TTablaEmpresas;

/// An address left out of the recipients, and the company that holds it.
struct TDireccionOmitida {
    int64_t rowid = 0; ///< the company's rowid (the grid's "ID")
    QString empresa;   ///< the company name (Razon_Social)
    QString correo;    ///< the address as stored
};

/// What building the recipients found besides them.
struct TResultadoDestinatarios {
    /// Usable addresses that break the address rule (DireccionCorreoValida), counted once per
    /// company: the same address in three companies counts three times, twice in one company
    /// (two executives) once.
    int invalidas = 0;
    /// Those addresses with their companies, in the order found.
    std::vector<TDireccionOmitida> omitidas;
};

/// Fills `ADestinatarios` (a "Para" list): for each executive number of `APersonas` in
/// ascending order, and within it for each row of `AFilas` in the order given, the executive's
/// address when its status is true and the address is not empty. The address is lower-cased; an
/// address already in the list keeps its first record; an address that breaks the address rule
/// is left out and listed with each company that holds it. The record holds the company name, trade
/// name and line of business and the executive's title, name, surname and position, with the status
/// "to send".
TResultadoDestinatarios ConstruirDestinatarios(const TTablaEmpresas& ATabla,
                                               std::span<const int> AFilas,
                                               const TArrayPersona& APersonas,
                                               TMapaCorreos& ADestinatarios);
