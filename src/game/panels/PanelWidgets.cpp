/*
 * Lays out the inventory and spell panels: a list on top, then the selection's caption and the
 * text buttons. The widgets are only created, named and placed here; filling the lists and
 * connecting the buttons is left to the code that owns the panels' behaviour. Each widget has its
 * panel as parent, which deletes it.
 */
#include "PanelWidgets.h"

#include "game/PictureButton.h"
#include "render/PictureBox.h"

#include <QLabel>
#include <QListWidget>

namespace tolvar {

namespace {

// Blue text on black, the panels' list colours.
QListWidget* MakeList(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The font is set on the list itself, so its rows do not take the panel's own font.
    list->setFont(PanelListFont());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0, 0, 255));
    list->setPalette(pal);
    return list;
}

// The caller must set the geometry; only the name and caption are given here.
PictureButton* MakeLabelButton(const char* name, const char* caption, QWidget* parent) {
    auto* label = new PictureButton(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(QString::fromLatin1(caption));
    return label;
}

} // namespace

InventoryPanel::InventoryPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("picInvList"), QStringLiteral("Inventory"), QSize(169, 195),
                    parent) {
    lstInv = MakeList("lstInv", this);
    // The title ends at y 18, so the list starts just below it; 8 + 153 leaves the same 8 pixel
    // margin on the right of the 169 wide panel.
    lstInv->setGeometry(8, 20, 153, 120);

    picInvSelected = new PictureBox(this);
    picInvSelected->setObjectName(QStringLiteral("picInvSelected"));
    picInvSelected->move(8, 146);
    picInvSelected->SetPictureSize(32, 32);

    lblInvSelected = new QLabel(this);
    lblInvSelected->setObjectName(QStringLiteral("lblInvSelected"));
    // The text column starts 6 pixels right of the 32 pixel picture: 8 + 32 + 6 = 46.
    lblInvSelected->setGeometry(46, 146, 115, 14);

    lblUseItem = MakeLabelButton("lblUseItem", "Use Item", this);
    lblUseItem->setGeometry(46, 162, 55, 14);
    lblDropItem = MakeLabelButton("lblDropItem", "Drop Item", this);
    lblDropItem->setGeometry(104, 162, 60, 14);
    lblCancel = MakeLabelButton("lblCancel", "Hide", this);
    lblCancel->setGeometry(46, 178, 40, 14);
}

SpellPanel::SpellPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("picSpellsList"), QStringLiteral("Spells"), QSize(169, 179),
                    parent) {
    lstSpells = MakeList("lstSpells", this);
    lstSpells->setGeometry(8, 20, 153, 120);

    lblSpellSelected = new QLabel(this);
    lblSpellSelected->setObjectName(QStringLiteral("lblSpellSelected"));
    // There is no picture here, so the caption takes the list's full width.
    lblSpellSelected->setGeometry(8, 144, 153, 14);

    lblCast = MakeLabelButton("lblCast", "Cast", this);
    lblCast->setGeometry(8, 160, 50, 14);
    lblSpellsCancel = MakeLabelButton("lblSpellsCancel", "Hide", this);
    lblSpellsCancel->setGeometry(100, 160, 50, 14);
}

} // namespace tolvar
