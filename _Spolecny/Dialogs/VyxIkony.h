// The icons of the system's dialogs, drawn here (no image files).
#pragma once

// Icon of the plug-in's dialogs and of the material dialogs.
constexpr int IKONA_VYXCUT = 150;
constexpr int IKONA_MATERIAL = 600;

// Registers the icons with the user-interface stand-in (once; later calls do nothing).
void ZaregistrujIkony();
