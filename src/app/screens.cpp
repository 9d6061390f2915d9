/*
 * Maps each screen name to a function that creates its window, handing the table to MDIForm1 so
 * the main window can open screens by name. The registration screen is also given a callback that
 * opens the settlement screen and shows the requested registration in it. The row adaptors are
 * registered before the request book's screen.
 */
#include "app/screens.h"

#include "cashier/Cashier.h"
#include "cashier/RowAdaptors.h"
#include "discounts/ApprovalPaths.h"
#include "discounts/DiscountApproval.h"
#include "discounts/DiscountRequests.h"
#include "facilities/Garages.h"
#include "facilities/Spaces.h"
#include "facilities/Tariffs.h"
#include "facilities/VehicleTypes.h"
#include "registration/ReceivableWindow.h"
#include "registration/Registration.h"
#include "reports/DetailReport.h"
#include "reports/StatusReport.h"
#include "requests/RequestBookWindow.h"
#include "settlement/Settlement.h"
#include "shell/MDIForm1.h"
#include "shell/frmAbout.h"
#include "whitelist/InterfaceSettings.h"

void RegisterScreens()
{
    MDIForm1::RegisterScreen(QStringLiteral("车型设置"), [] { return new CW车型设置; });
    MDIForm1::RegisterScreen(QStringLiteral("车位设置"), [] { return new CW车位设置; });
    MDIForm1::RegisterScreen(QStringLiteral("车库设置"), [] { return new CW车库; });
    MDIForm1::RegisterScreen(QStringLiteral("临停计费标准设置"), [] { return new Frm临停计费标准设置; });
    MDIForm1::RegisterScreen(QStringLiteral("定期用户登记"), [] {
        auto* form = new CW定期车位登记;
        // An unsettled registration goes to the settlement screen, by its codes.
        form->OpenSettlement = [](const RegistrationCommands::SettlementRequest& r) {
            // If there is no main window, or the screen opened under 停车费结帐处理 is not a CW结帐, the
            // request is dropped without a message. Otherwise the registration is shown by its
            // 管理处, 车库编号, 车位编号 and 登记ID.
            if (MDIForm1* main = MDIForm1::instance())
                if (auto* settle = dynamic_cast<CW结帐*>(main->OpenScreen(QStringLiteral("停车费结帐处理"), true)))
                    settle->ShowRegistration(r.管理处, r.车库编号, r.车位编号, r.登记ID);
        };
        return form;
    });
    MDIForm1::RegisterScreen(QStringLiteral("接口设置"), [] { return new frm停车场系统接口设置; });
    MDIForm1::RegisterScreen(QStringLiteral("停车费优惠签报"), [] { return new frm停车费优惠签报; });
    MDIForm1::RegisterScreen(QStringLiteral("停车费优惠签报审批"), [] { return new frm停车费优惠签报审批; });
    MDIForm1::RegisterScreen(QStringLiteral("停车费优惠签报审批路径设置"), [] { return new frm停车费优惠签报审批路径设置; });
    MDIForm1::RegisterScreen(QStringLiteral("停车费用应收生成"), [] { return new CW表单生成; });
    MDIForm1::RegisterScreen(QStringLiteral("停车费收费"), [] { return new frm停车费收费; });
    // This is the name the settlement callback above opens; renaming it here without changing the
    // callback leaves a registration's settlement request unanswered.
    MDIForm1::RegisterScreen(QStringLiteral("停车费结帐处理"), [] { return new CW结帐; });
    MDIForm1::RegisterScreen(QStringLiteral("车位应收帐款收款情况"), [] { return new frm车位应收帐款收款情况; });
    MDIForm1::RegisterScreen(QStringLiteral("车位收款明细统计"), [] { return new frm车位收款明细统计; });
    MDIForm1::RegisterScreen(QStringLiteral("关于软件"), [] { return new frmAbout; });
    // The book of open requests asks each party's adaptor of its rows.
    Cashier::RegisterRowAdaptors();
    MDIForm1::RegisterScreen(QStringLiteral("外部请求核对"), [] { return new frm外部请求核对; });
}
