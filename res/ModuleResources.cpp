#include "res/ModuleResources.h"
#include "res/AboutIcon.h"
#include "res/ControlBitmap.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"
#include "res/TypeLibrary.h"
#include "res/VersionInfo.h"

namespace {
constexpr StringResource kStrings[] = {
    {IDS_ZR3_6A, "ZR3_6a Control"},      {IDS_PROPPAGE_ZR3_6A, "Node information"},
    {IDS_PROPPAGE2, "Movementdetector"}, {IDS_PROPPAGE3, "Lux"},
    {IDS_PROPPAGE4, "Zone 1"},           {IDS_PROPPAGE5, "Zone 2"},
    {IDS_PROPPAGE6, "Common"},           {IDS_PROPPAGE7, "Manual control"},
};
} // namespace

const ResourceSet& ZR3ModuleResources()
{
    // The parts are defined in other translation units, so they are copied into these arrays
    // on first use rather than during static initialisation.
    static const DialogTemplate dialogs[] = {
        kAboutBoxTemplate,  kNodeInfoPageTemplate, kMovementDetectorPageTemplate, kLuxPageTemplate,
        kZone1PageTemplate, kZone2PageTemplate,    kCommonPageTemplate,           kManualControlPageTemplate,
    };
    static const BitmapResource bitmaps[] = {kControlBitmap};
    static const IconResource icons[] = {kAboutIcon};
    static const ResourceSet resources{dialogs, kStrings, bitmaps, icons, &kTypeLibrary, &kVersionInfo};
    return resources;
}
