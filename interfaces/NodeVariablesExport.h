#pragma once
/*
 * The plug-in module's description of the node's network variables, for hosts that fetch and
 * update NVs by name and show their values as the pages do. It is an optional export of the
 * module, beside the configuration export (ConfigurationExport.h):
 *
 *     const Zr3NodeVariables* Zr3GetNodeVariables(uint32_t version);
 *
 * looked up by name (ZR3_NODE_VARIABLES_EXPORT). A host passes the version it was built for
 * (ZR3_NODE_VARIABLES_VERSION); the module answers with a description of that version, or null
 * when it cannot serve it. A module without the export does not describe its NVs.
 *
 * Every NV of the device program is listed, in index order from 0: its name, direction and
 * length, and the page fields that show it. An NV no page shows has no fields.
 *
 * Everything returned lives as long as the module stays loaded and never changes. shownText
 * keeps no state and may be called from several threads at once. Plain C.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZR3_NODE_VARIABLES_EXPORT "Zr3GetNodeVariables"
#define ZR3_NODE_VARIABLES_VERSION 1u

/* Directions of an NV. */
enum {
    ZR3_NV_INPUT = 0, /* the node takes updates of it */
    ZR3_NV_OUTPUT = 1 /* the node sends it; an update is ignored */
};

/* One page field that shows (part of) an NV's value. */
typedef struct Zr3NvField {
    const char* page;  /* the tab caption: "Zone 1" */
    int32_t controlId; /* the control on that page */
    const char* label; /* "Min light level" where the page writes the field; else "" */
    const char* group; /* "Light 1 and 2" where the page names one; else "" */
    int32_t kind;      /* ZR3_VALUE_... of ConfigurationExport.h; 0 for a check box */
    int32_t firstByte; /* where the field's value starts in the NV's bytes */
    const char* unit;  /* the unit the page shows beside the field: "s", "Lux", "%"; else "" */
} Zr3NvField;

typedef struct Zr3NodeVariable {
    int32_t index;
    const char* name;  /* "nviZone1MaintainedLux": letters and digits */
    int32_t direction; /* ZR3_NV_INPUT or ZR3_NV_OUTPUT */
    int32_t length;    /* bytes of its value; an update must send exactly as many */
    int32_t fieldCount;
    const Zr3NvField* fields; /* in page order */
} Zr3NodeVariable;

typedef struct Zr3NodeVariables {
    uint32_t version;      /* ZR3_NODE_VARIABLES_VERSION the module answered with */
    uint32_t size;         /* sizeof(Zr3NodeVariables) as the module knows it */
    const char* programId; /* the device program they belong to: "94 5A 52 33 5F 36 62 2E" */
    int32_t count;         /* NVs 0 to count - 1 */
    const Zr3NodeVariable* nvs;

    /* Writes the text that nvs[nv].fields[field] shows for the NV's value, given as count bytes
     * from byte 0 (count at least the NV's length), with a terminating zero into text (textSize
     * bytes): the number as the page formats it ("300", "37.5"), an enumeration's text
     * ("Occupied"), or "checked"/"unchecked" for a check box. Returns the text's length, 0 when
     * the page would leave the field as it was (an enumeration value without a text), or -1 for
     * no such field, a null pointer or too small a buffer. 64 bytes are always enough. */
    int32_t (*shownText)(int32_t nv, int32_t field, const uint8_t* bytes, int32_t count, char* text, int32_t textSize);
} Zr3NodeVariables;

typedef const Zr3NodeVariables* (*Zr3GetNodeVariablesFunction)(uint32_t version);

#ifdef __cplusplus
}
#endif
