// Where dialogs open: centred over their owner, moved inside the screen's available area.
#include "qt/ScreenPlacement.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    QRect over;
    QRect available;
    QPoint expected;
};

std::string RectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
        std::to_string(r.height());
}

std::string PointText(const QPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", over " << RectText(c.over) << ", available " << RectText(c.available)
         << ", expected " << PointText(c.expected) << "}";
}

class ScreenPlacement : public testing::TestWithParam<PlacementCase> {};

// A 565 x 389 sheet, as the property sheet is on a real X server.
TEST_P(ScreenPlacement, CentresOverTheOwnerInsideTheAvailableArea)
{
    const PlacementCase& c = GetParam();

    EXPECT_EQ(screen_placement::CentredInside(QSize(565, 389), c.over, c.available), c.expected);
}

const QRect kScreen(0, 0, 1024, 768);
const QRect kBelowAPanel(0, 24, 1024, 744);

INSTANTIATE_TEST_SUITE_P(
    , ScreenPlacement,
    testing::Values(PlacementCase{"RoomToCentre", QRect(300, 250, 320, 260), kScreen, QPoint(178, 186)},
                    PlacementCase{"OwnerAtTheTopLeft", QRect(0, 0, 320, 260), kScreen, QPoint(0, 0)},
                    PlacementCase{"OwnerAtTheBottomRight", QRect(704, 508, 320, 260), kScreen, QPoint(459, 379)},
                    PlacementCase{"OwnerPartlyOffTheScreen", QRect(-200, 700, 320, 260), kScreen, QPoint(0, 379)},
                    PlacementCase{"PanelAtTheTop", QRect(0, 0, 320, 260), kBelowAPanel, QPoint(0, 24)},
                    PlacementCase{"SecondScreenOnTheRight", QRect(1024, 0, 320, 260), QRect(1024, 0, 800, 600),
                                  QPoint(1024, 0)},
                    PlacementCase{"LargerThanTheScreenKeepsItsTopLeftInside", QRect(0, 0, 320, 260),
                                  QRect(0, 0, 400, 300), QPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
