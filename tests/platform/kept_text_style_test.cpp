// Captions drawn from kept text look exactly as the platform's style draws
// them: the same widgets grabbed under each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "platform/KeptTextStyle.h"
#include "support/ImageDiff.h"

namespace {

// A form of captions in every alignment, font and state the screens use.
void fill(QWidget& form)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    struct Caption {
        QString text;
        Qt::Alignment align;
        QFont font;
        QRect at;
        bool enabled;
    };
    const QList<Caption> labels = {
        {"车位编号", Qt::AlignRight | Qt::AlignVCenter, QApplication::font(), {4, 4, 91, 21}, true},
        {"应收金额：300.00", Qt::AlignLeft | Qt::AlignVCenter, bold, {4, 30, 160, 23}, true},
        {"收款", Qt::AlignHCenter | Qt::AlignVCenter, large, {4, 58, 97, 33}, true},
        {"2026/12/14", Qt::AlignHCenter | Qt::AlignBottom, QApplication::font(), {110, 4, 101, 40}, false},
        {"A-101", Qt::AlignRight | Qt::AlignTop, large, {110, 50, 120, 41}, true},
        {"停车费", Qt::AlignLeft | Qt::AlignTop, QApplication::font(), {240, 4, 63, 19}, true},
        // Left to the platform: cut by its box, two lines, mnemonics, blanks.
        {"一段超过标签宽度的很长的文字", Qt::AlignLeft | Qt::AlignVCenter, QApplication::font(), {240, 30, 60, 20}, true},
        {"两行\n文字", Qt::AlignLeft | Qt::AlignVCenter, QApplication::font(), {240, 52, 80, 40}, true},
        {" 前后空格 ", Qt::AlignHCenter | Qt::AlignVCenter, QApplication::font(), {310, 4, 90, 20}, true},
    };
    for (const Caption& c : labels) {
        auto* l = new QLabel(c.text, &form);
        l->setAlignment(c.align);
        l->setFont(c.font);
        l->setGeometry(c.at);
        l->setEnabled(c.enabled);
    }
    auto* wrapped = new QLabel(QStringLiteral("自动换行的说明文字"), &form);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(310, 30, 70, 40);
    auto* frame = new QGroupBox(QStringLiteral("收款方式"), &form);
    frame->setGeometry(4, 100, 200, 90);
    auto* cash = new QRadioButton(QStringLiteral("现金"), frame);
    cash->setGeometry(10, 24, 80, 22);
    cash->setChecked(true);
    auto* wallet = new QCheckBox(QStringLiteral("无需打印票据"), frame);
    wallet->setGeometry(10, 50, 150, 22);
    wallet->setEnabled(false);
    // Frames without a title, with a check box, flat, and with a title
    // set right and in a larger font.
    (new QGroupBox(&form))->setGeometry(410, 4, 120, 60);
    auto* checked = new QGroupBox(QStringLiteral("按月"), &form);
    checked->setCheckable(true);
    checked->setGeometry(410, 70, 120, 60);
    auto* flat = new QGroupBox(QStringLiteral("备注"), &form);
    flat->setFlat(true);
    flat->setGeometry(410, 136, 120, 60);
    auto* right = new QGroupBox(QStringLiteral("票据"), &form);
    right->setAlignment(Qt::AlignRight);
    right->setFont(large);
    right->setGeometry(540, 4, 120, 80);
    auto* button = new QPushButton(QStringLiteral("收款确定"), &form);
    button->setGeometry(220, 110, 93, 29);
    auto* tabbed = new QLabel(QStringLiteral("制表\t文字"), &form);
    tabbed->setGeometry(320, 80, 80, 20);
    auto* mnemonic = new QPushButton(QStringLiteral("退出(&X)"), &form);
    mnemonic->setGeometry(220, 150, 93, 29);
    form.resize(670, 200);
}

QImage grabUnder(QStyle* style)
{
    QWidget form;
    fill(form);
    form.setStyle(style);
    for (QWidget* w : form.findChildren<QWidget*>())
        w->setStyle(style);
    return form.grab().toImage();
}

} // namespace

TEST(KeptTextStyle, CaptionsDrawnFromKeptTextLookAsThePlatformDrawsThem)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KeptTextStyle kept(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage byFusion = grabUnder(fusion.get());
    const QImage byKept = grabUnder(&kept);
    EXPECT_EQ(differingPixels(byFusion, byKept), 0);
}

TEST(KeptTextStyle, TheProgramsStyleIsTheKeptOneOverThePlatforms)
{
    EXPECT_NE(qobject_cast<KeptTextStyle*>(QApplication::style()), nullptr);
}

// What is kept of a frame follows its title: a frame retitled after it was
// painted looks as the platform draws it with the new title.
TEST(KeptTextStyle, ARetitledFrameIsDrawnWithItsNewTitle)
{
    const auto drawn = [](QStyle* style, bool paintFirst) {
        QGroupBox frame(QStringLiteral("收款"));
        frame.setStyle(style);
        frame.setCheckable(true);
        frame.resize(200, 80);
        if (paintFirst)
            frame.grab();
        frame.setTitle(QStringLiteral("收款方式及票据"));
        return frame.grab().toImage();
    };
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KeptTextStyle kept(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(differingPixels(drawn(fusion.get(), false), drawn(&kept, true)), 0);
}

// A standard icon is made once and shared (each child window asks for those
// of its title bar and system menu as it is made), and it is the platform's:
// the same pictures, in either direction.
TEST(KeptTextStyle, AStandardIconIsMadeOnceAndIsThePlatforms)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KeptTextStyle kept(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    QStyleOption leftToRight, rightToLeft;
    leftToRight.direction = Qt::LeftToRight;
    rightToLeft.direction = Qt::RightToLeft;
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarMenuButton, QStyle::SP_FileIcon, QStyle::SP_ArrowBack}) {
        SCOPED_TRACE(int(icon));
        const QIcon first = kept.standardIcon(icon, nullptr, &window);
        EXPECT_EQ(kept.standardIcon(icon, nullptr, &window).cacheKey(), first.cacheKey());
        EXPECT_EQ(differingPixels(picture(first), picture(fusion->standardIcon(icon, nullptr, &window))), 0);
        for (const QStyleOption* option : {&leftToRight, &rightToLeft})
            EXPECT_EQ(differingPixels(picture(kept.standardIcon(icon, option, &window)),
                                      picture(fusion->standardIcon(icon, option, &window))),
                      0);
    }
    // The back arrow points the way its direction reads.
    EXPECT_NE(differingPixels(picture(kept.standardIcon(QStyle::SP_ArrowBack, &leftToRight)),
                              picture(kept.standardIcon(QStyle::SP_ArrowBack, &rightToLeft))),
              0);
}
