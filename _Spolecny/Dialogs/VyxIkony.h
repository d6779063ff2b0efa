// The icons of the system's dialogs, drawn here (no image files).
#pragma once

// Icon of the plug-in's dialogs and of the material dialogs.
constexpr int IKONA_VYXCUT = 150;
constexpr int IKONA_MATERIAL = 600;

// Registers the icons with the user-interface stand-in. The registry of icons is shared by
// the host and every module, and its entries hold code of the module that registered them:
// every dialog registers them again, and a module removes them when it is unloaded.
void ZaregistrujIkony();
void OdregistrujIkony();
