#pragma once

// The plug-in kit shared by the maker's editors.
#include "kt_ArtSource.h"
#include "kt_ArtManifest.h"
#include "kt_ArtImage.h"
#include "kt_Skin.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_ValueText.h"
#include "kt_LookAndFeel.h"
#include "kt_EditorBase.h"
#include "kt_ValueWindow.h"
#include "kt_Knob.h"
