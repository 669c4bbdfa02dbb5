/*
 * Holds the list of known behaviour events and matches a dotted text against it;
 * EventTrackingService::Send drops what matches none.
 */
#include "Mod/VudodUrove/service/EventActions.h"

namespace tovimar::vudod {
namespace {

// A new event has to be listed here before it can be recorded. No entry is another one followed by
// a dot, so at most one can match and their order does not matter.
constexpr std::string_view kActions[] = {
    "duration.world.stay",
    "duration.world.edit",
    "duration.world.play",
    "duration.macro.task",
    "duration.learning_daily",
    "click.main_login.offline_enter",
    "click.main_login.find_password",
    "click.main_login.login_with_qq",
    "click.main_login.login_with_wechat",
    "click.main_login.select_login",
    "click.main_login.select_register",
    "click.main_login.select_parents",
    "click.world.edit",
    "click.world.play",
    "click.world.after_upload",
    "click.world.after_upload_panorama",
    "click.world.visit_user_home",
    "click.world.npc",
    "click.world.block.DeleteSelection",
    "click.world.help.browser.codeblock",
    "click.world.help.startTutorial",
    "click.world.world.save",
    "click.world.world.saveas",
    "click.world.world.enter",
    "click.world.world.create",
    "click.world.world.delete",
    "click.world.desktop.ForceExit",
    "click.world.cmd.execute",
    "click.world.model.export.bmax",
    "click.world.model.exportAsTemplate",
    "click.world.tamberlyn.DockerClick",
    "click.world.movie.play",
    "click.world.actor.addNPC",
    "click.world.actor.edit",
    "click.world.certificate.certificate_now",
    "click.world.certificate.sel_school",
    "click.world.certificate.sel_my_home",
    "click.world.certificate.get_phone_captcha",
    "click.world.certificate.bind",
    "click.world.certificate.send_msg_to_parent",
    "click.menu.project.share",
    "click.menu.project.index",
    "click.menu.project.author",
    "click.menu.project.setting",
    "click.menu.project.member",
    "click.menu.project.apply",
};

}  // namespace

std::optional<std::string_view> GetAction(std::string_view text) {
  for (const std::string_view action : kActions) {
    // The match must end the text or be followed by a dot: "click.world.edit.menu" gives
    // "click.world.edit", while "click.world.editor" gives nothing. The index exists, because a
    // text that starts with the action and differs from it is longer. The result views the table
    // and not the argument, so it may outlive the text.
    if (text.starts_with(action) && (text == action || text[action.size()] == '.')) return action;
  }
  return std::nullopt;
}

}  // namespace tovimar::vudod
