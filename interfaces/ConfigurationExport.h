#pragma once
/*
 * The plug-in module's description of the node's configuration, for hosts that save, compare
 * and apply configurations without opening the sheet. It is an optional export of the module:
 *
 *     const Zr3Configuration* Zr3GetConfiguration(uint32_t version);
 *
 * looked up by name (ZR3_CONFIGURATION_EXPORT) beside the module's class-object exports. A host
 * passes the version it was built for (ZR3_CONFIGURATION_VERSION); the module answers with a
 * description of that version, or null when it cannot serve it. A module without the export
 * does not describe its configuration.
 *
 * The description comes from the tables the property pages work with: every editable field
 * (page, control, label and group as the page shows them, NV, byte count, kind of value and the
 * range a typed number must lie in) and every configuration check box (the NV and the bit it
 * owns). Values travel as the NV's raw bytes, and as texts at the NV's full precision: a hold
 * time of 125 tenths is "12.5", a level of 75 half percent steps "37.5", the time 0xFFFF that
 * means "invalid" is "invalid". Texts are read like a typed entry: optional blanks, a decimal
 * number with a point (an exponent is allowed), optional blanks.
 *
 * Everything returned lives as long as the module stays loaded and never changes. The two
 * conversion functions keep no state and may be called from several threads at once.
 *
 * Plain C, so that the host and the module need share nothing but this header.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZR3_CONFIGURATION_EXPORT "Zr3GetConfiguration"
#define ZR3_CONFIGURATION_VERSION 1u

/* Kinds of field values. */
enum {
    ZR3_VALUE_TIME_SEC = 1,   /* 2 bytes, tenths of a second; text in seconds: "12.5", or "invalid" */
    ZR3_VALUE_HEARTBEAT = 2,  /* 2 bytes, 1000 counts per unit of the text: "0.5", or "invalid" */
    ZR3_VALUE_PERCENT = 3,    /* 1 byte, half percent steps: "37.5" */
    ZR3_VALUE_UINT16 = 4,     /* 2 bytes, unsigned: "500" */
    ZR3_VALUE_SIGNED_BYTE = 5 /* 1 byte, two's complement: "-5" */
};

/* Results of textToBytes. */
enum {
    ZR3_TEXT_ACCEPTED = 0,
    ZR3_TEXT_EMPTY = 1,        /* "is empty" */
    ZR3_TEXT_NOT_A_NUMBER = 2, /* "is not a number" */
    ZR3_TEXT_OUT_OF_RANGE = 3, /* "is outside " followed by the field's rangeText */
    ZR3_TEXT_BAD_CALL = -1     /* no such field, a null pointer or too small a buffer */
};

/* One editable field. Two-byte values are big-endian from byte 0 of the NV's value. */
typedef struct Zr3ConfigField {
    const char* page;  /* the tab caption: "Zone 1" */
    int32_t controlId; /* the edit control on that page */
    const char* label; /* "Min light level" */
    const char* group; /* "Light 1 and 2"; "" where the page names none */
    int32_t nv;        /* NV index */
    int32_t byteCount; /* bytes of the NV the field takes and a write sends, from byte 0 */
    int32_t kind;      /* ZR3_VALUE_... */
    double lowest;     /* a typed number must lie within lowest to highest */
    double highest;
    const char* rangeText; /* "0 to 100" */
} Zr3ConfigField;

/* One check box: set when the bit of mask in byte byteIndex of the NV's value is set. The
 * other bits of the NV belong to other check boxes or to nobody; a write sends the value back
 * with only this bit changed (read-modify-write). */
typedef struct Zr3ConfigCheckBox {
    const char* page;
    int32_t controlId;
    const char* label;
    const char* group; /* "" where the page names none */
    int32_t nv;
    int32_t byteCount; /* bytes of the NV a write sends back, from byte 0 */
    int32_t byteIndex; /* the byte that holds the bit, 0 to byteCount - 1 */
    uint8_t mask;      /* the bit as it stands in that byte of the NV's value */
} Zr3ConfigCheckBox;

typedef struct Zr3Configuration {
    uint32_t version;          /* ZR3_CONFIGURATION_VERSION the module answered with */
    uint32_t size;             /* sizeof(Zr3Configuration) as the module knows it */
    const char* programId;     /* the device program it serves: "94 5A 52 33 5F 36 62 2E" */
    const char* pluginVersion; /* the module's file version: "1.0.0.1" */
    int32_t fieldCount;
    const Zr3ConfigField* fields; /* in page order, then in the order of a write */
    int32_t checkBoxCount;
    const Zr3ConfigCheckBox* checkBoxes;

    /* Writes the text of fields[field]'s value, given as count bytes from byte 0 of the NV's
     * value (count at least byteCount), with a terminating zero into text (textSize bytes).
     * Returns the text's length, or ZR3_TEXT_BAD_CALL. 32 bytes are always enough. */
    int32_t (*bytesToText)(int32_t field, const uint8_t* bytes, int32_t count, char* text, int32_t textSize);

    /* Reads text (zero-terminated) for fields[field]. When the page would take it, writes the
     * field's byteCount bytes into bytes (bytesSize at least byteCount) and returns
     * ZR3_TEXT_ACCEPTED; otherwise returns why not and leaves bytes alone. A text naming a step
     * of the NV exactly gives that step; finer digits are truncated as the page does. */
    int32_t (*textToBytes)(int32_t field, const char* text, uint8_t* bytes, int32_t bytesSize);
} Zr3Configuration;

typedef const Zr3Configuration* (*Zr3GetConfigurationFunction)(uint32_t version);

#ifdef __cplusplus
}
#endif
