// Which stretch of time the strip chart follows.

#include <gmock/gmock.h>


#include "visual/time_view.h"

namespace evalapp::visual {
namespace {

TEST(TimeView, FollowsTheNewestPointUntilTheUserDragsBack) {
    TimeView view;
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.following_range(2.5, 10).lower, 2.5);  // the first span fills from the first point
    EXPECT_EQ(view.following_range(2.5, 10).upper, 2.5 + TimeView::kDefaultSpan);
    EXPECT_EQ(view.following_range(2.5, 100).upper, 100);
    EXPECT_EQ(view.following_range(2.5, 100).lower, 100 - TimeView::kDefaultSpan);

    view.user_moved(TimeRange{80, 80 + TimeView::kDefaultSpan / 2}, 100);  // wheel: half the span
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.span(), TimeView::kDefaultSpan / 2);

    view.user_moved(TimeRange{50, 80}, 100);  // dragged back
    EXPECT_FALSE(view.following());
    view.user_moved(TimeRange{75, 105}, 100);  // dragged forward past the newest point
    EXPECT_TRUE(view.following());

    view.user_moved(TimeRange{10, 10.01}, 100);
    EXPECT_EQ(view.span(), TimeView::kMinSpan);
    view.user_moved(TimeRange{0, 30}, 100);
    view.reset();
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.span(), TimeView::kDefaultSpan);
}

}  // namespace
}  // namespace evalapp::visual
