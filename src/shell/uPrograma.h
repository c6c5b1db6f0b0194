#pragma once
// The program's data module and main window, created by main() and alive for the whole run.
// Only the shell reaches them; the layers below are handed what they need.
class TdmMain;
class TfrmMain;

extern TdmMain* dmMain;
extern TfrmMain* frmMain;
