/*
 * Lays out the Node information page, which shows a read-only node name between two blocks of
 * fixed text and has no buttons.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/NodeInfoPageIds.h"
#include "res/Resource.h"

using namespace dialog_items;
namespace ids = node_info_page_ids;

namespace {
// The name field is written out member by member to get its own style: ES_AUTOHSCROLL lets a name
// longer than the box scroll.
constexpr DialogItem kItems[] = {
    Label("Room Control Systems\nZR3_6b plugin v1.0 (QX9)", 179, 174, 114, 19, WS_EX_RIGHT),
    Label("Room Control Systems\nSample Street 1\n00000 Exampletown\nNowhereland\n"
          "Tel. +00 00 000 000\nFax +00 00 000 001\nwww.example.com",
          7, 138, 79, 55, WS_EX_TRANSPARENT),
    GroupBox("Nodename", 85, 34, 114, 30),
    {ids::NodeName, ControlKind::Edit, "", 91, 46, 101, 12, kChild | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, 0},
};
} // namespace

constinit const DialogTemplate kNodeInfoPageTemplate{
    IDD_PROPPAGE_ZR3_6A, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
