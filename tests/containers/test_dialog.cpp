// SPDX-License-Identifier: MIT
// Dialog: the children it makes from its resources, the button row built by
// the constraint initialization, the value field coming and going through
// XtSetValues, and reading the answer back.
#include "KivTest.h"

#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/DialogP.h>
#include <kiv/Label.h>

#include <string>

namespace {

// The tests build a Dialog with MakeDialog or directly, change it through XtVaSetValues, and look
// its children up by name to see which exist and how they are chained. Links and values are read
// back through the public resources, so the checks cover what an application would get. Most of
// them run on an unrealized shell, since children and constraints exist before windows do; only
// the button test realizes it, because it compares positions and clicks.
class DialogTest : public kivtest::XTest {
 protected:
  Widget MakeDialog(const char* label, const char* value) {
    // Xt ends the argument list at a null name, not at a null value, so a null here still reaches
    // the Dialog as a setting.
    return XtVaCreateManagedWidget("dialog", dialogWidgetClass, top_, XtNlabel, label, XtNvalue,
                                   value, nullptr);
  }
  // A null result means the child is placed below no sibling.
  static Widget FromVert(Widget w) {
    Widget base = nullptr;
    XtVaGetValues(w, XtNfromVert, &base, nullptr);
    return base;
  }
  static Widget FromHoriz(Widget w) {
    Widget base = nullptr;
    XtVaGetValues(w, XtNfromHoriz, &base, nullptr);
    return base;
  }
  static std::string ValueResource(Widget dialog) {
    String text = nullptr;
    XtVaGetValues(dialog, XtNvalue, &text, nullptr);
    // A std::string cannot be built from a null pointer; the marker also keeps "no value" distinct
    // from an empty one.
    return text != nullptr ? text : "(none)";
  }
};

TEST_F(DialogTest, AnEmptyValueMakesAFieldAndNoValueNone) {
  Widget with = MakeDialog("Name?", "");
  Widget field = XtNameToWidget(with, "value");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(XtIsSubclass(field, asciiTextWidgetClass));
  EXPECT_TRUE(XtIsManaged(field));
  // EXPECT_STREQ tells an empty string from null, so this fails if the field exists but reports no
  // value.
  EXPECT_STREQ(KivDialogGetValueString(with), "");
  String label = nullptr;
  XtVaGetValues(XtNameToWidget(with, "label"), XtNlabel, &label, nullptr);
  EXPECT_STREQ(label, "Name?");
  EXPECT_EQ(FromVert(field), XtNameToWidget(with, "label"));

  Widget without = MakeDialog("Sure?", nullptr);
  EXPECT_EQ(XtNameToWidget(without, "value"), nullptr);
  EXPECT_EQ(XtNameToWidget(without, "icon"), nullptr);
  EXPECT_EQ(KivDialogGetValueString(without), nullptr);
  EXPECT_EQ(ValueResource(without), "(none)");
}

TEST_F(DialogTest, ButtonsFormARowBelowTheLabelThenBelowTheField) {
  Widget dialog = MakeDialog("Sure?", nullptr);
  Widget label = XtNameToWidget(dialog, "label");
  int pressed = 0;
  // The lambda captures nothing, so it converts to a plain callback pointer; the counter travels
  // as client data and has to outlive the click below.
  KivDialogAddButton(
      dialog, const_cast<char*>("yes"),
      [](Widget, XtPointer counter, XtPointer) { ++*static_cast<int*>(counter); }, &pressed);
  KivDialogAddButton(dialog, const_cast<char*>("no"), nullptr, nullptr);
  Widget yes = XtNameToWidget(dialog, "yes");
  Widget no = XtNameToWidget(dialog, "no");
  ASSERT_NE(yes, nullptr);
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(FromVert(yes), label);
  EXPECT_EQ(FromVert(no), label);
  // The first button has no left neighbour; each later one hangs from the button added before it.
  EXPECT_EQ(FromHoriz(yes), nullptr);
  EXPECT_EQ(FromHoriz(no), yes);
  for (Widget button : {yes, no}) {
    // Starting from KivRubber makes the checks below fail if the get stores nothing.
    KivEdgeType left = KivRubber, right = KivRubber;
    XtVaGetValues(button, XtNleft, &left, XtNright, &right, nullptr);
    EXPECT_EQ(left, KivChainLeft);
    EXPECT_EQ(right, KivChainLeft);
  }

  // A value set later brings the field, and every button moves below it.
  XtVaSetValues(dialog, XtNvalue, "draft", nullptr);
  Widget field = XtNameToWidget(dialog, "value");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(FromVert(yes), field);
  EXPECT_EQ(FromVert(no), field);
  EXPECT_EQ(ValueResource(dialog), "draft");

  RealizeAndWait();
  // Only the order is compared, as exact coordinates depend on font and spacing.
  EXPECT_GT(no->core.x, yes->core.x);
  EXPECT_GT(yes->core.y, field->core.y);
  Click(yes, yes->core.width / 2, yes->core.height / 2);
  // The callback runs when the click's events are dispatched, so the count is waited for.
  EXPECT_TRUE(WaitFor([&] { return pressed == 1; }));
}

TEST_F(DialogTest, SettingTheValueReplacesTheTextOrRemovesTheField) {
  Widget dialog = MakeDialog("File:", "old");
  Widget field = XtNameToWidget(dialog, "value");
  XtVaSetValues(dialog, XtNvalue, "new", nullptr);
  // The same widget has to survive a change of text, so pointers to the field stay good.
  EXPECT_EQ(XtNameToWidget(dialog, "value"), field);
  EXPECT_STREQ(KivDialogGetValueString(dialog), "new");
  EXPECT_EQ(ValueResource(dialog), "new");

  // The field's own edits are what the Dialog reports.
  XtVaSetValues(field, XtNstring, "typed", nullptr);
  EXPECT_EQ(ValueResource(dialog), "typed");

  // The first null is the value, the second ends the list.
  XtVaSetValues(dialog, XtNvalue, nullptr, nullptr);
  // Removing the field must not take the Dialog down with it.
  EXPECT_EQ(dialog->core.being_destroyed, False);
  ProcessPending();
  EXPECT_EQ(XtNameToWidget(dialog, "value"), nullptr);
  EXPECT_EQ(KivDialogGetValueString(dialog), nullptr);
}

// The answer read first is still good after the next read: both are the
// field's one string, as long as its text stays.
TEST_F(DialogTest, TheValueReadTwiceIsOneString) {
  Widget dialog = MakeDialog("File:", "answer");
  String first = nullptr, second = nullptr;
  XtVaGetValues(dialog, XtNvalue, &first, nullptr);
  XtVaGetValues(dialog, XtNvalue, &second, nullptr);
  String third = KivDialogGetValueString(dialog);
  EXPECT_STREQ(first, "answer");
  // EXPECT_EQ compares the addresses here, so a fresh copy for each read would fail even with
  // equal text.
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
}

TEST_F(DialogTest, TheIconComesAndGoesAndStretchesTheLabel) {
  // The pixmap's contents are never drawn by the test; only its height of 80 matters, well above
  // one line of ordinary label text.
  Pixmap tall = XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 16, 80, 1);
  Widget dialog = XtVaCreateManagedWidget("dialog", dialogWidgetClass, top_, XtNlabel, "Hi",
                                          XtNicon, tall, nullptr);
  Widget icon = XtNameToWidget(dialog, "icon");
  Widget label = XtNameToWidget(dialog, "label");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(FromHoriz(label), icon);
  EXPECT_EQ(label->core.height, icon->core.height);
  EXPECT_GE(label->core.height, 80);

  // A new label keeps the icon's height.
  XtVaSetValues(dialog, XtNlabel, "Hello", nullptr);
  EXPECT_EQ(label->core.height, icon->core.height);

  XtVaSetValues(dialog, XtNicon, None, nullptr);
  ProcessPending();
  EXPECT_EQ(XtNameToWidget(dialog, "icon"), nullptr);
  // A link left to the destroyed icon would dangle at the next layout.
  EXPECT_EQ(FromHoriz(label), nullptr);

  XtVaSetValues(dialog, XtNicon, tall, nullptr);
  // The old pointer names a destroyed widget, so the icon is looked up again.
  icon = XtNameToWidget(dialog, "icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(FromHoriz(label), icon);
  XFreePixmap(dpy_, tall);
}

}  // namespace
