#pragma once
// The link and picture commands of the HTML editor's second toolbar.
class IMarcoHTML;
struct TEntorno;

/// The link dialog; on "Aceptar" the selection (or, with none, the address itself) becomes a
/// link to the composed address.
void ComandoEnlace(IMarcoHTML& AEditor);
/// The insert-picture dialog, with the routing of uncaught errors to the environment's editors
/// suspended so that the dialog's errors appear in error boxes; on "Aceptar" its picture goes in
/// at the caret at its own size. A picture that cannot go in is said in an error box that names
/// the file (or address) the user chose, as well as in the log.
void ComandoImagen(const TEntorno& AEntorno, IMarcoHTML& AEditor);
