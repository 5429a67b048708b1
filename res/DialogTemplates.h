#pragma once
// The module's dialog templates: the About box and the seven property pages.
#include "platform/module/ResourceSet.h"

extern const DialogTemplate kAboutBoxTemplate;             // dialog 1
extern const DialogTemplate kNodeInfoPageTemplate;         // dialog 200
extern const DialogTemplate kMovementDetectorPageTemplate; // dialog 201
extern const DialogTemplate kLuxPageTemplate;              // dialog 202
extern const DialogTemplate kZone1PageTemplate;            // dialog 203
extern const DialogTemplate kZone2PageTemplate;            // dialog 204
extern const DialogTemplate kCommonPageTemplate;           // dialog 205
extern const DialogTemplate kManualControlPageTemplate;    // dialog 206
