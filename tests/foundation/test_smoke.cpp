/*
 * Creates one Simple widget of 30 by 20 and checks that it realizes.
 */
#include "KivTest.h"
#include <kiv/Simple.h>
class Smoke : public kivtest::XTest {};
TEST_F(Smoke, SimpleRealizes) {
  Widget s = XtVaCreateManagedWidget("s", simpleWidgetClass, top_, XtNwidth, 30, XtNheight, 20, nullptr);
  RealizeAndWait();
  EXPECT_TRUE(XtIsRealized(s));
}
