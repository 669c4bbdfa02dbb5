#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Date.h"

#include "engine/runtime/Time.h"
#include "engine/script/Binding.h"
#include "engine/script/Calendar.h"

namespace tovimar::ruz::ui {
namespace {

struct DateBinding {
  DateBinding() {
    script::Class<Date>("Date")
        .Method("new", [] { return std::make_shared<Date>(); })
        .Method("Init",
                [](std::shared_ptr<Date> self, const Value& date) {
                  self->Init(date);
                  return self;
                })
        .Method("GetDate",
                [](Date& self, const std::optional<std::string>& format) {
                  return format ? self.GetDate(*format) : self.GetDate();
                })
        .Method("GetTimeStamp", &Date::GetTimeStamp)
        .Method("SetTimeStamp", &Date::SetTimeStamp);
  }
};

}  // namespace

Date::Date() : timeStamp_(UnixTime()) { Use<DateBinding>(); }

void Date::Init(const Value& date) { timeStamp_ = script::TimeOf(date); }

Value Date::GetDate(std::string_view format) const {
  return script::FormatDate(format, timeStamp_);
}

}  // namespace tovimar::ruz::ui
