#pragma once
// What assistive technology sees of our own widgets: the painted grid as a table with rows,
// cells, headers and selection, and our buttons with actions that do what a click does.

/// Installs, once, the factory of the accessible interfaces of our widgets. The widgets call it
/// when they are created; calling it again does nothing.
void InstalarAccesibilidad();
