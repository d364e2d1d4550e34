// SPDX-License-Identifier: MIT
// Widget-set initialization, the class registry and the shared word converter.
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <kiv/AsciiSrc.h>
#include <kiv/AsciiText.h>
#include <kiv/Box.h>
#include <kiv/Command.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/MultiSrc.h>
#include <kiv/Registry.h>
#include <kiv/SimpleMenu.h>
#include <kiv/Sme.h>
#include <kiv/Text.h>
#include <kiv/TextSrc.h>
#include <kiv/ThreeD.h>
#include <kiv/Toggle.h>
#include <kiv/SimpleP.h>
#include <kiv/VendorShellP.h>

#include <string>
#include <type_traits>
#include <vector>

#include "init/WordConverter.h"

namespace {

// Checks how the widget set becomes initialized, that the class registry can be used to create and
// look up classes, and how words turn into resource values. The initialization tests watch
// class_inited in the vendor shell's record; it stays set for the life of the process, so they
// need one where nothing has set it yet. The registry tests compare KivWidgetArray with a fixed
// list, create an object for each row and let Xmu link a copy of the rows. The converter tests
// send strings through Xt with three local tables, then put unknown words in the resource database
// and read back the defaults.
TEST(Initialize, FirstCallInitializesTheVendorShellOnce) {
  XtToolkitInitialize();
  // Starting the toolkit must leave the vendor shell uninitialized; otherwise the check after
  // KivInitializeWidgetSet would prove nothing.
  EXPECT_FALSE(vendorShellClassRec.core_class.class_inited);
  KivInitializeWidgetSet();
  EXPECT_TRUE(vendorShellClassRec.core_class.class_inited);
  KivInitializeWidgetSet();  // no effect, no second initialization
  EXPECT_TRUE(vendorShellClassRec.core_class.class_inited);
}

// Whatever class a program initializes first, the vendor shell (and with it
// the cursor, bitmap and compound-text converters) is ready before any shell
// exists.  Each case is its own process.
struct FirstClass {
  // Becomes the last part of the test's name, where googletest accepts letters, digits and
  // underscores but no blanks or dashes.
  const char* name;
  // The address of the class variable, not its value: the variable is read when the test runs, not
  // when the parameter list is built.
  WidgetClass* widget_class;
};

// googletest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const FirstClass& c, std::ostream* out) { *out << c.name; }

// Has no set-up of its own, so no display is opened and no shell is created before the class under
// test is initialized.
class InitializeFirst : public ::testing::TestWithParam<FirstClass> {};

TEST_P(InitializeFirst, ClassInitializationRunsIt) {
  XtToolkitInitialize();
  ASSERT_FALSE(vendorShellClassRec.core_class.class_inited);
  // Xt initializes the superclasses before the class itself, so the vendor shell may become ready
  // through an ancestor of the named class.
  XtInitializeWidgetClass(*GetParam().widget_class);
  EXPECT_TRUE(vendorShellClassRec.core_class.class_inited);
}

INSTANTIATE_TEST_SUITE_P(Classes, InitializeFirst,
                         ::testing::Values(FirstClass{"Simple", &simpleWidgetClass},
                                           FirstClass{"ThreeD", &threeDWidgetClass},
                                           FirstClass{"Label", &labelWidgetClass},
                                           FirstClass{"Command", &commandWidgetClass},
                                           FirstClass{"Toggle", &toggleWidgetClass},
                                           FirstClass{"Box", &boxWidgetClass},
                                           FirstClass{"Form", &formWidgetClass},
                                           FirstClass{"TextSrc", &textSrcObjectClass},
                                           FirstClass{"AsciiSrc", &asciiSrcObjectClass}),
                         [](const ::testing::TestParamInfo<FirstClass>& info) {
                           return info.param.name;
                         });

// Every label of the full registry, in the order it is stored.
const char* const kStoredOrder[] = {"applicationShell",
                                    "asciiSink",
                                    "asciiSrc",
                                    "asciiText",
                                    "box",
                                    "command",
                                    "composite",
                                    "constraint",
                                    "core",
                                    "dialog",
                                    "form",
                                    "grip",
                                    "label",
                                    "layout",
                                    "list",
                                    "menuButton",
                                    "object",
                                    "overrideShell",
                                    "paned",
                                    "panner",
                                    "porthole",
                                    "rect",
                                    "repeater",
                                    "scrollbar",
                                    "shell",
                                    "simpleMenu",
                                    "simple",
                                    "smeBSB",
                                    "smeLine",
                                    "smeThreeD",
                                    "sme",
                                    "stripChart",
                                    "textSink",
                                    "textSrc",
                                    "text",
                                    "threeD",
                                    "toggle",
                                    "topLevelShell",
                                    "transientShell",
                                    "tree",
                                    "vendorShell",
                                    "viewport",
                                    "wmShell"};

TEST(Registry, HoldsEveryRowInTheStoredOrder) {
  // This must stop the test when it fails: the loop below runs to KivWidgetCount and would index
  // past the end of kStoredOrder if the registry were longer.
  ASSERT_EQ(KivWidgetCount, static_cast<int>(std::size(kStoredOrder)));
  ASSERT_EQ(KivWidgetCount, 43);
  for (int i = 0; i < KivWidgetCount; ++i) {
    const XmuWidgetNode& node = KivWidgetArray[i];
    ASSERT_NE(node.label, nullptr);
    EXPECT_STREQ(node.label, kStoredOrder[i]) << "row " << i;
    // A row holds the address of a class variable, so both the address and the class it leads to
    // are checked, in that order, before anything follows them.
    ASSERT_NE(node.widget_class_ptr, nullptr);
    ASSERT_NE(*node.widget_class_ptr, nullptr) << node.label;
    // Only the label and the class pointer are set; Xmu fills in the rest.
    EXPECT_EQ(node.superclass, nullptr);
    EXPECT_EQ(node.lowered_label, nullptr);
    EXPECT_EQ(node.resources, nullptr);
    EXPECT_EQ(node.data, nullptr);
  }
  // Rows count from 0, so 26 is "simple", right after "simpleMenu". The addresses are compared, so
  // the row must point at the public variable itself and not at a copy with the same value.
  EXPECT_EQ(KivWidgetArray[26].widget_class_ptr, &simpleWidgetClass);
  // Programs step through the array by the size of a row, so the layout is fixed: with 8-byte
  // pointers a row takes 120 bytes.
  EXPECT_EQ(sizeof(XmuWidgetNode), 15 * sizeof(void*));
}

// Works on class records alone, so it can be asked before a widget exists. It follows the
// superclass pointers until they end in null, and a class counts as a subclass of itself.
bool IsSubclass(WidgetClass c, WidgetClass ancestor) {
  for (; c; c = c->core_class.superclass)
    if (c == ancestor) return true;
  return false;
}

// A tool walking the registry can create every class it lists: shells as
// popup shells, menu entries and other rectangle objects in a menu, plain objects (sources, sinks)
// under a text widget, and every widget class realized with a window of its own.
class RegistryClasses : public kivtest::XTest {};

TEST_F(RegistryClasses, EveryRowCreatesItsClass) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                          XtNheight, 400, nullptr);
  Widget menu = XtCreatePopupShell("menu", simpleMenuWidgetClass, top_, nullptr, 0);
  Widget text = XtVaCreateManagedWidget("objects", asciiTextWidgetClass, holder, XtNwidth, 50,
                                        XtNheight, 50, nullptr);
  // Keeps the class asked for beside each widget, so that the loop after realization can compare
  // it with the class Xt reports.
  std::vector<std::pair<Widget, WidgetClass>> made;
  for (int i = 0; i < KivWidgetCount; ++i) {
    WidgetClass cls = *KivWidgetArray[i].widget_class_ptr;
    const char* name = KivWidgetArray[i].label;
    Widget w;
    // The order of these tests matters. Shells are also Core widgets, and both Core widgets and
    // menu entries are also RectObj, so each narrower class is tested before the wider one; with
    // Core first, a shell would become a managed child of holder.
    if (IsSubclass(cls, shellWidgetClass)) {
      w = XtCreatePopupShell(name, cls, top_, nullptr, 0);
    } else if (IsSubclass(cls, smeObjectClass)) {
      w = XtCreateManagedWidget(name, cls, menu, nullptr, 0);
    } else if (IsSubclass(cls, coreWidgetClass)) {
      // The size is given because a bare class such as Core may have none of its own, and X
      // refuses a window of zero width or height.
      w = XtVaCreateManagedWidget(name, cls, holder, XtNwidth, 20, XtNheight, 20, nullptr);
    } else if (IsSubclass(cls, rectObjClass)) {
      w = XtCreateWidget(name, cls, menu, nullptr, 0);  // a parent that takes objects
    } else {
      // What is left derives from neither Core nor RectObj, so it has no geometry to manage and is
      // created unmanaged.
      w = XtCreateWidget(name, cls, text, nullptr, 0);
    }
    ASSERT_NE(w, nullptr) << name;
    made.emplace_back(w, cls);
  }
  RealizeAndWait();
  // A popup shell is not among its parent's normal children, so realizing the parent does not
  // realize the menu.
  XtRealizeWidget(menu);
  ProcessPending();
  for (auto [w, cls] : made) {
    EXPECT_EQ(XtClass(w), cls) << XtName(w);
    // Objects without a window are left out, and so are the shells, because the popup shells made
    // for the registry rows are not realized here.
    if (XtIsWidget(w) && !XtIsShell(w)) EXPECT_TRUE(XtIsRealized(w)) << XtName(w);
  }
  EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
  // Destroying the two parents also destroys the entries, widgets and text objects made under
  // them; the shells made for registry rows hang from top_ instead.
  XtDestroyWidget(holder);
  XtDestroyWidget(menu);
  ProcessPending();
}

TEST(Registry, XmuBuildsTheClassTreeFromIt) {
  XtToolkitInitialize();
  // Xmu writes into the nodes it initializes, so it gets a copy. The shared array must keep its
  // null fields, which HoldsEveryRowInTheStoredOrder checks.
  std::vector<XmuWidgetNode> nodes(KivWidgetArray, KivWidgetArray + KivWidgetCount);
  XmuWnInitializeNodes(nodes.data(), static_cast<int>(nodes.size()));
  XmuWidgetNode* simple = XmuWnNameToNode(nodes.data(), static_cast<int>(nodes.size()), "simple");
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(*simple->widget_class_ptr, simpleWidgetClass);
  ASSERT_NE(simple->superclass, nullptr);
  EXPECT_STREQ(simple->superclass->label, "core");
  XmuWidgetNode* vendor =
      XmuWnNameToNode(nodes.data(), static_cast<int>(nodes.size()), "vendorShell");
  ASSERT_NE(vendor, nullptr);
  EXPECT_EQ(*vendor->widget_class_ptr, reinterpret_cast<WidgetClass>(&vendorShellClassRec));
  XmuWidgetNode* top =
      XmuWnNameToNode(nodes.data(), static_cast<int>(nodes.size()), "topLevelShell");
  ASSERT_NE(top, nullptr);
  // Xt's topLevelShell record names the symbol vendorShellClassRec as its superclass. The link
  // reaches this row only if that symbol was bound to the same record the registry points at.
  EXPECT_EQ(top->superclass, vendor);
}

// The shared mechanism of the library's word converters, exercised through
// the Intrinsics' conversion machinery with tables of its own.
constexpr kiv::Word kEdges[] = {
    {"chaintop", 0}, {"chainbottom", 1}, {"chainleft", 2}, {"chainright", 3}, {"rubber", 4}};
// The three converters are template arguments of CvtStringToWord below, by which a plain Xt
// converter procedure finds its table, so they must be named objects with static storage.
kiv::WordConverter edges{"edgeType", kEdges, 1000};
constexpr kiv::Word kKinds[] = {{"file", 0}, {"string", 1}};
kiv::WordConverter kinds{"kind", kKinds};
constexpr kiv::Word kModes[] = {{"read", 0}, {"append", 1}, {"edit", 2}};
kiv::WordConverter modes{"mode", kModes};

// A table the converter cannot hold is refused by the compiler, not cut short.
using FullTable = const kiv::Word (&)[kiv::WordConverter::kMaxWords];
using OversizedTable = const kiv::Word (&)[kiv::WordConverter::kMaxWords + 1];
// The table's length is part of the array type, so the limit can be tested at compile time. The
// accepted case at exactly kMaxWords shows that the refusal of one word more is due to its length
// and not to the argument types.
static_assert(std::is_constructible_v<kiv::WordConverter, const char*, FullTable>);
static_assert(!std::is_constructible_v<kiv::WordConverter, const char*, OversizedTable>);

class WordConverters : public kivtest::XTest {
 protected:
  void SetUp() override {
    // The base class goes first because the registration below needs app_.
    XTest::SetUp();
    // Uncached, so that every conversion reaches the converter.
    const std::pair<const char*, XtTypeConverter> converters[] = {
        {"TestEdge", kiv::CvtStringToWord<edges>},
        {"TestKind", kiv::CvtStringToWord<kinds>},
        {"TestMode", kiv::CvtStringToWord<modes>}};
    // The converters are registered for this application context under type names of the test's
    // own, so they do not replace converters for the types real resources use.
    for (auto [type, proc] : converters)
      XtAppSetTypeConverter(app_, XtRString, type, proc, nullptr, 0, XtCacheNone, nullptr);
  }
  // The converted value, or -1 when the conversion failed.
  int Convert(const char* type, const std::string& word) {
    // Xt's string values count the terminating null, so "EDIT" is passed with size 5.
    XrmValue from{static_cast<unsigned>(word.size() + 1), const_cast<char*>(word.c_str())};
    int value = -1;
    // With an address already set, Xt stores the result in value, provided the size given is large
    // enough for it.
    XrmValue to{sizeof value, reinterpret_cast<XPointer>(&value)};
    // The tables hold values from 0 up, so -1 cannot be mistaken for a converted word.
    return XtConvertAndStore(top_, XtRString, &from, type, &to) ? value : -1;
  }
};

TEST_F(WordConverters, CompareCaseInsensitively) {
  struct Case {
    const char* type;
    const char* word;
    int value;
  } cases[] = {
      {"TestEdge", "ChainLeft", 2}, {"TestEdge", "CHAINLEFT", 2}, {"TestEdge", "chainleft", 2},
      {"TestEdge", "Rubber", 4},    {"TestEdge", "chainTop", 0},  {"TestMode", "EDIT", 2},
      {"TestMode", "Append", 1},    {"TestKind", "String", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.type, c.word), c.value) << c.word;
  // Checked once after the loop, so a warning from any of the cases fails the test.
  EXPECT_TRUE(Warnings().empty());
}

// Every table reports a word it does not hold the same way, and fails.
TEST_F(WordConverters, UnknownWordWarnsAndFails) {
  struct Case {
    const char* type;
    const char* word;
    const char* warning;
  } cases[] = {
      {"TestEdge", "chain-left", "Cannot convert string \"chain-left\" to type edgeType"},
      {"TestKind", "strnig", "Cannot convert string \"strnig\" to type kind"},
      {"TestMode", "write", "Cannot convert string \"write\" to type mode"},
      {"TestMode", "", "Cannot convert string \"\" to type mode"},
  };
  for (const Case& c : cases) {
    // Without this, front() below would still return the first case's message in every later case.
    ClearMessages();
    EXPECT_EQ(Convert(c.type, c.word), -1) << c.word;
    // Stops the test on an empty list, where calling front() would be undefined.
    ASSERT_FALSE(Warnings().empty()) << c.word;
    // The type in the text is the name given to the WordConverter, for example edgeType, and not
    // TestEdge, the name the converter is registered under.
    EXPECT_EQ(Warnings().front(),
              (kivtest::Message{"conversionError", "string", "XtToolkitError", c.warning}));
  }
}

TEST_F(WordConverters, OverlongStringIsAnUnknownWord) {
  EXPECT_EQ(Convert("TestEdge", std::string(999, 'x')), -1);
  // A known word followed by 5000 blanks must fail as well: it is neither trimmed nor cut down to
  // "rubber".
  EXPECT_EQ(Convert("TestEdge", "rubber" + std::string(5000, ' ')), -1);
  EXPECT_EQ(Convert("TestMode", std::string(6000, 'e')), -1);
  EXPECT_EQ(Convert("TestKind", std::string(5119, 'a')), -1);
}

// The library's own converters on the resources they serve: a word they do
// not know, given in the resource database, warns once and leaves the
// resource at its default.
struct UnknownResourceWord {
  const char* name;
  // The test also searches this line for "multiSrc" or "asciiSrc" to decide which source object to
  // create.
  const char* line;     // the resource database entry
  const char* warning;  // the converter's warning
  bool of_source;       // a resource of the text's source, not of the text
  const char* resource;
  int default_value;
};

// Prints the database entry, which tells the cases apart better than the bytes of the struct.
void PrintTo(const UnknownResourceWord& c, std::ostream* out) { *out << c.line; }

// The entries reach their target in different ways: "*Text.wrap" by class, "*text.left" by widget
// name, and "*editType" by the resource name alone at any depth. The names the test gives its
// widgets must therefore match these patterns.
const UnknownResourceWord kUnknownResourceWords[] = {
    {"ScrollVertical", "*Text.scrollVertical: sometimes",
     "Cannot convert string \"sometimes\" to type ScrollMode", false, XtNscrollVertical,
     KivScrollNever},
    {"ScrollHorizontal", "*Text.scrollHorizontal: sometimes",
     "Cannot convert string \"sometimes\" to type ScrollMode", false, XtNscrollHorizontal,
     KivScrollNever},
    {"Wrap", "*Text.wrap: words", "Cannot convert string \"words\" to type WrapMode", false,
     XtNwrap, KivWrapNever},
    {"Resize", "*Text.resize: sideways", "Cannot convert string \"sideways\" to type ResizeMode",
     false, XtNresize, KivResizeNever},
    {"EditType", "*editType: scribble", "Cannot convert string \"scribble\" to type EditMode", true,
     XtNeditType, KivEditModeRead},
    {"AsciiType", "*asciiSrc.type: pipe", "Cannot convert string \"pipe\" to type AsciiType", true,
     XtNtype, KivAsciiString},
    {"MultiType", "*multiSrc.type: pipe", "Cannot convert string \"pipe\" to type MultiType", true,
     XtNtype, KivMultiString},
    {"EdgeType", "*text.left: chain-left", "Cannot convert string \"chain-left\" to type edgeType",
     false, XtNleft, KivRubber},
};

class UnknownResourceWords : public kivtest::XTest,
                             public ::testing::WithParamInterface<UnknownResourceWord> {
 protected:
  // Each case puts its one line in the database, so the unknown word from one row cannot affect
  // another.
  std::vector<std::string> FallbackResources() override { return {GetParam().line}; }
};

TEST_P(UnknownResourceWords, WarnAndKeepTheDefault) {
  // The text sits in a form because XtNleft is a constraint resource, which a child has only
  // through its parent's class.
  Widget form = XtCreateManagedWidget("form", formWidgetClass, top_, nullptr, 0);
  Widget text =
      XtVaCreateManagedWidget("text", asciiTextWidgetClass, form, XtNstring, "some text", nullptr);
  // For "*editType" the text's own source is the one examined. The two "type" rows match on an
  // object's name, so a source with exactly that name is created instead; the bad word is then met
  // while that source is being created.
  Widget src = KivTextGetSource(text);
  if (std::string(GetParam().line).find("multiSrc") != std::string::npos)
    src = XtVaCreateWidget("multiSrc", multiSrcObjectClass, text, XtNstring, "wide", nullptr);
  else if (std::string(GetParam().line).find("asciiSrc") != std::string::npos)
    src = XtVaCreateWidget("asciiSrc", asciiSrcObjectClass, text, XtNstring, "plain", nullptr);
  // XtVaGetValues writes as many bytes as the resource holds to the given address, so a resource
  // of another size added to the table would not fit this variable.
  int value = -1;  // every one of these resources is an int-sized enumeration
  XtVaGetValues(GetParam().of_source ? src : text, GetParam().resource, &value, nullptr);
  EXPECT_EQ(value, GetParam().default_value);
  // Every row expects the same message name, type and class; the text alone differs, and it
  // carries the unknown word and the target type.
  const kivtest::Message warning{"conversionError", "string", "XtToolkitError", GetParam().warning};
  EXPECT_TRUE(HasWarning(warning)) << ::testing::PrintToString(Warnings());
}

INSTANTIATE_TEST_SUITE_P(Converters, UnknownResourceWords,
                         ::testing::ValuesIn(kUnknownResourceWords),
                         [](const ::testing::TestParamInfo<UnknownResourceWord>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
