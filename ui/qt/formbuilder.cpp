#include "ui/qt/formbuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/form/mainform.h"
#include "ui/qt/accessiblecombobox.h"
#include "ui/qt/fitting.h"
#include "ui/qt/folderpicture.h"
#include "ui/qt/helpmemo.h"
#include "ui/qt/keyboard.h"
#include "ui/qt/qtformview.h"
#include "ui/qt/qttext.h"

namespace quavora {

namespace {

// The items of a drop-down box are as high as the box says, at the window's scale.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant height = parent()->property(kItemHeightProperty);
    size.setHeight(height.isValid() ? height.toInt() : kDropDownItemHeight);
    return size;
  }
};

QComboBox* MakeList(QWidget& parent, const ControlDef& def) {
  auto* box = new QComboBox(&parent);
  ReadByItsAccessibleName(*box);
  if (def.kind == ControlKind::EditableDropDown) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is the criterion as it stands, not completed to a listed genre.
    box->setCompleter(nullptr);
  }
  box->setItemDelegate(new ItemHeightDelegate(box));
  for (std::string_view item : def.items) box->addItem(Q(item));
  if (!def.items.empty()) box->setCurrentIndex(def.selected);
  return box;
}

QLineEdit* MakeEdit(QWidget& parent, const EditKind& kind) {
  auto* edit = new QLineEdit(&parent);
  if (kind.digitsOnly) {
    // The validator refuses any text with a non-digit, so a pasted "12a" is refused whole.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The pattern has to match the whole text and allows an empty one, so the field can be
    // cleared. The regular expression is static and shared; each validator belongs to its edit.
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
  }
  if (kind.rightAligned) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (kind.maxLength != kNoMaxLength) edit->setMaxLength(kind.maxLength);
  return edit;
}

QPlainTextEdit* MakeLinesMemo(QWidget& parent) {
  auto* memo = new QPlainTextEdit(&parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Keyboard selection works too, not only the mouse: Tab reaches the memo and leaves it.
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  MakeTabbableMemo(*memo);
  return memo;
}

QWidget* MakeControl(QWidget& parent, const ControlDef& def) {
  // Captions carry the marker of their access key, which the toolkit underlines.
  const QString caption = Q(MarkedCaption(def.caption, def.accessKey));
  switch (def.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      return new QLabel(caption, &parent);
    case ControlKind::RadioButton:
      return new QRadioButton(caption, &parent);
    case ControlKind::CheckBox:
      return new QCheckBox(caption, &parent);
    case ControlKind::DropDownList:
    case ControlKind::EditableDropDown:
      return MakeList(parent, def);
    case ControlKind::Edit:
      return MakeEdit(parent, def.edit);
    case ControlKind::Picture:
      return new FolderPicture(&parent);
    case ControlKind::Memo:
      return MakeLinesMemo(parent);
    case ControlKind::HelpMemo:
      return MakeHelpMemo(&parent, Q(def.caption));
    case ControlKind::Button: {
      auto* button = new QPushButton(caption, &parent);
      // Return presses a focused push button in every window, as Space does.
      button->setAutoDefault(true);
      return button;
    }
  }
  return nullptr;
}

// A label with an access key hands the focus to the first control it labels (QLabel's buddy),
// which the rules then decide (RouteLabelKeys).
void SetBuddies(std::span<const ControlDef> controls, const QtFormView& view) {
  for (const ControlDef& def : controls) {
    auto* label = qobject_cast<QLabel*>(view.Find(def.name));
    if (label == nullptr || def.accessKey == kNoAccessKey) continue;
    const std::vector<const ControlDef*> labelled = LabelledControls(controls, def.name);
    if (!labelled.empty()) label->setBuddy(qobject_cast<QWidget*>(view.Find(labelled[0]->name)));
  }
}

// Alt and the key of a control that labels others comes to the rules instead of the toolkit,
// which would toggle a check box.
class LabelKey final : public QObject {
 public:
  LabelKey(QObject* control, std::function<void()> pressed)
      : QObject(control), pressed_(std::move(pressed)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    pressed_();
    // An edit reached by its label's key has its text highlighted, so typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->selectAll();
    return true;
  }

 private:
  std::function<void()> pressed_;
};

// Sorts the entries with a tab stop and links each to the next: orders 2, 0 and 1 give the links 0
// to 1 and 1 to 2. Equal orders would come out in no fixed sequence, and the names must already be
// in the view.
void SetFocusOrder(std::span<const ControlDef> controls, const QtFormView& view) {
  std::vector<const ControlDef*> order;
  for (const ControlDef& def : controls)
    if (def.tabOrder != kNoTabStop) order.push_back(&def);
  std::sort(order.begin(), order.end(),
            [](const ControlDef* a, const ControlDef* b) { return a->tabOrder < b->tabOrder; });
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(qobject_cast<QWidget*>(view.Find(order[i - 1]->name)),
                         qobject_cast<QWidget*>(view.Find(order[i]->name)));
}

// QLineEdit keeps this much room on either side of its text inside the contents rectangle.
constexpr int kLineEditTextPadding = 2;

// Font stretches tried in turn for an edit whose text does not fit: normal, semi-condensed,
// condensed.
constexpr int kStretches[] = {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed};

// The room as QLineEdit lays out its text: the style's contents rectangle of its frame, less
// the text margins and the padding.
int LineEditRoom(const QLineEdit& edit) {
  // The frame is measured at the edit's present size, so its geometry has to be set first.
  // Contents 100 wide with zero margins leave 100 - 2 * 2 = 96.
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  const QMargins margins = edit.textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditTextPadding;
}

int WidestText(const QFont& font, const std::vector<std::string>& samples) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const std::string& text : samples)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
  return widest;
}

}  // namespace

int TextRoom(const QWidget& edit) {
  const auto* line = qobject_cast<const QLineEdit*>(&edit);
  return line != nullptr ? LineEditRoom(*line) : 0;
}

void FitEditsToTexts(const QtFormView& view, std::span<const std::string_view> edits,
                     const std::vector<std::string>& samples) {
  for (const std::string_view name : edits) {
    auto* edit = qobject_cast<QLineEdit*>(view.Find(name));
    if (edit == nullptr) continue;
    edit->setTextMargins(0, 0, 0, 0);
    // With a room of 96 and widest samples of 110, 98 and 90, the loop ends at condensed; if even
    // that were too wide it would stay, being the last one tried. A repeated call starts again at
    // normal.
    for (const int stretch : kStretches) {
      QFont font = edit->font();
      font.setStretch(stretch);
      edit->setFont(font);
      if (WidestText(font, samples) <= TextRoom(*edit)) break;
    }
  }
}

Qt::WindowFlags WindowFlags(const WindowDef& window) {
  // CustomizeWindowHint turns off the default title bar parts, so only those named here appear.
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (window.minimizeButton) flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
  return flags;
}

void BuildControls(QWidget& parent, std::span<const ControlDef> controls, QtFormView& view) {
  for (const ControlDef& def : controls) {
    QWidget* widget = MakeControl(parent, def);
    widget->setObjectName(Q(def.name));
    if (def.checked) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setChecked(true);
    }
    if (!def.tooltip.empty()) widget->setToolTip(Q(def.tooltip));
    view.Add(def.name, widget);
  }
  for (const ControlDef& def : controls)
    if (!def.enabled) view.SetEnabled(def.name, false);
  SetBuddies(controls, view);
  view.SetTable(controls);
  SetFocusOrder(controls, view);
  MakeRadioGroup(controls, view);
  ScaleControls(controls, view, 1);
  PlaceControls(controls, view, 1, parent.width());
}

void RouteLabelKeys(std::span<const ControlDef> controls, const QtFormView& view,
                    const std::function<void(std::string_view)>& pressed) {
  for (const ControlDef& def : controls) {
    if (def.accessKey == kNoAccessKey || LabelledControls(controls, def.name).empty()) continue;
    QObject* control = view.Find(def.name);
    const std::string_view name = def.name;
    control->installEventFilter(new LabelKey(control, [pressed, name] { pressed(name); }));
  }
}

void BuildMenus(QMenuBar& bar, std::span<const MenuDef> menus, std::span<const MenuItemDef> items,
                QtFormView& view) {
  for (const MenuDef& def : menus) {
    QMenu* menu = bar.addMenu(Q(MarkedCaption(def.caption, def.accessKey)));
    menu->setObjectName(Q(def.name));
    menu->menuAction()->setObjectName(Q(def.name));
    view.Add(def.name, menu->menuAction());
    for (const MenuItemDef& item : items) {
      if (item.menu != def.name) continue;
      if (item.separator) {
        menu->addSeparator()->setObjectName(Q(item.name));
        continue;
      }
      QAction* action = menu->addAction(Q(MarkedCaption(item.caption, item.accessKey)));
      action->setObjectName(Q(item.name));
      action->setCheckable(item.checkable);
      action->setChecked(item.checked);
      view.Add(item.name, action);
    }
  }
}

void RouteUserChanges(std::span<const ControlDef> controls, std::span<const MenuItemDef> items,
                      const QtFormView& view, const QObject& receiver,
                      const std::function<void(std::string_view)>& changed) {
  for (const ControlDef& def : controls) {
    QObject* object = view.Find(def.name);
    const std::string_view name = def.name;
    auto report = [changed, name] { changed(name); };
    switch (def.kind) {
      case ControlKind::CheckBox:
        QObject::connect(qobject_cast<QCheckBox*>(object), &QCheckBox::toggled, &receiver, report);
        break;
      case ControlKind::DropDownList:
        QObject::connect(qobject_cast<QComboBox*>(object), &QComboBox::activated, &receiver,
                         report);
        break;
      case ControlKind::EditableDropDown:
        // Typing and picking both change the box's text.
        QObject::connect(qobject_cast<QComboBox*>(object), &QComboBox::editTextChanged, &receiver,
                         report);
        break;
      case ControlKind::Edit:
        QObject::connect(qobject_cast<QLineEdit*>(object), &QLineEdit::textChanged, &receiver,
                         report);
        break;
      case ControlKind::Button:
        QObject::connect(qobject_cast<QPushButton*>(object), &QPushButton::clicked, &receiver,
                         report);
        break;
      case ControlKind::Picture:
        QObject::connect(qobject_cast<FolderPicture*>(object), &QAbstractButton::clicked, &receiver,
                         report);
        break;
      default:
        break;
    }
  }
  for (const MenuItemDef& item : items) {
    if (item.separator) continue;
    const std::string_view name = item.name;
    QObject::connect(qobject_cast<QAction*>(view.Find(item.name)), &QAction::triggered, &receiver,
                     [changed, name] { changed(name); });
  }
}

}  // namespace quavora
