#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/MainLogin/Screens.h"
#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"

// MainLogin's school variant, which first asks where the user is.

namespace tovimar::vudod {
namespace {

using account::CloseThen;

void StartAt(Place place) {
  Store& store = Use<Store>();
  if (Use<WevoraServiceSession>().IsSignedIn()) {
    SessionsData::SetUserLocation(place, store.GetOr(keys::kUsername));
  } else {
    store.User().SetWhereAnonymousUser(place);
  }
  Use<MainLogin>().Next(true);
}

void OfferSignInAt(host::Page& page, Place place, bool (*action)(MainLoginActions::Done)) {
  screens::OfferSignIn(page, action, [place] { StartAt(place); });
  page.On("offline", [place] { StartAt(place); });
  page.On("register", CloseThen(page, [place] { Use<MainLogin>().ShowRegisterNew(place); }));
  page.On("back", CloseThen(page, [] { Use<MainLogin>().SelectMode(); }));
}

void AskForPlace(std::string_view file, std::string_view name, Callback<Place> callback) {
  host::Page& page = screens::Open(file, name);
  page.On("choose", [&page, callback = std::move(callback)](Args args) {
    if (const auto place = FromValue<Place>(args[0])) CloseThen(page, [=] { callback(*place); })();
  });
}

}  // namespace

void MainLogin::SelectMode(Callback<Place> callback) {
  if (!callback) callback = [this](Place place) { ShowSignInAt(place); };
  AskForPlace("MainLoginSelectMode.html", "Mod.VudodUrove.cellar.MainLogin.SelectMode",
              std::move(callback));
}

void MainLogin::ShowWhere(Callback<Place> callback) {
  AskForPlace("MainLoginWhere.html", "Mod.VudodUrove.cellar.MainLogin.Where", std::move(callback));
}

void MainLogin::ShowSignInAt(Place place) {
  place == Place::Home ? ShowLoginNew() : ShowLoginAtSchool(place);
}

void MainLogin::ShowLoginNew() {
  OfferSignInAt(screens::Open("MainLoginLoginNew.html", MainLoginActions::kLoginNewPageName),
                Place::Home, MainLoginActions::LoginActionNew);
}

void MainLogin::ShowLoginAtSchool(Place mode) {
  host::Page& page =
      screens::Open("MainLoginLoginAtSchool.html", MainLoginActions::kLoginAtSchoolPageName);
  page.SetValue("mode", ToValue(mode));
  OfferSignInAt(page, mode, MainLoginActions::LoginAtSchoolAction);
}

void MainLogin::ShowRegisterNew(Place mode) {
  host::Page& page =
      screens::Open("MainLoginRegisterNew.html", "Mod.VudodUrove.cellar.MainLogin.RegisterNew");
  page.On("back", CloseThen(page, [this, mode] { ShowSignInAt(mode); }));
  page.On("parents", [this] { ShowParent(); });
  account::OfferRegistration(page, CloseThen(page, [this, mode] {
                               if (!Use<WevoraServiceSession>().IsSignedIn())
                                 return ShowSignInAt(mode);
                               StartAt(mode);
                               if (mode == Place::School) MySchool::ShowJoinSchoolAfterRegister();
                             }));
}

}  // namespace tovimar::vudod
