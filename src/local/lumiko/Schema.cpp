#include "local/lumiko/Schema.h"

#include <array>
#include <string>

#include "local/lumiko/CatalogueStep.h"
#include "local/state/Schema.h"

namespace tovimar::local::lumiko {
namespace {

constexpr int kVersion = 27;

// Times are ISO 8601 text in UTC; `value` holds JSON.
constexpr std::string_view kTables = R"(
CREATE TABLE config(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE activations(id INTEGER PRIMARY KEY AUTOINCREMENT, deviceId TEXT NOT NULL UNIQUE,
  appMarket TEXT NOT NULL, userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE startups(id INTEGER PRIMARY KEY AUTOINCREMENT, appMarket TEXT NOT NULL,
  userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Users sign in by password, SMS code, visitor id or token. `no` is the user number that the
// client shows; a visitor has a `visitorId` and no `mobile`. Tokens and codes are stored as their
// fingerprints under the key in `signing`.
constexpr std::string_view kUserTables = R"(
CREATE TABLE signing(key TEXT NOT NULL);
CREATE TABLE users(id INTEGER PRIMARY KEY AUTOINCREMENT, no TEXT NOT NULL UNIQUE, mobile TEXT UNIQUE,
  visitorId TEXT UNIQUE, passwordHash TEXT, nickname TEXT, randomName TEXT,
  tLevel INTEGER NOT NULL DEFAULT 0, appMarket TEXT, createdAt TEXT NOT NULL);
CREATE TABLE tokens(digest TEXT PRIMARY KEY, userId INTEGER NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE smsCodes(mobile TEXT PRIMARY KEY, codeDigest TEXT NOT NULL, mobileToken TEXT NOT NULL,
  expiresAt INTEGER NOT NULL, tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE worlds(id INTEGER PRIMARY KEY AUTOINCREMENT, wevoraProjectId INTEGER NOT NULL UNIQUE,
  name TEXT NOT NULL, world TEXT NOT NULL, courseEntry INTEGER NOT NULL DEFAULT 0);
)";

// One row for each stay of a user in a course world or a house; the times are the client's own.
constexpr std::string_view kLearnLogTables = R"(
CREATE TABLE learnLogs(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  kind TEXT NOT NULL, subjectId INTEGER NOT NULL, templateId INTEGER, entryAt TEXT NOT NULL,
  leaveAt TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Object storage: temporary credentials, and the objects put with them, whose bytes are files.
constexpr std::string_view kStorageTables = R"(
CREATE TABLE cumuloCredentials(secretId TEXT PRIMARY KEY, secretKey TEXT NOT NULL,
  sessionToken TEXT NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE cumuloObjects(bucket TEXT NOT NULL, path TEXT NOT NULL, size INTEGER NOT NULL,
  md5 TEXT NOT NULL, contentType TEXT NOT NULL, createdAt INTEGER NOT NULL,
  PRIMARY KEY(bucket, path));
)";

// What code-block programs in course worlds read and write: questions, coursewares and the award
// that each award point of a courseware gives (`props` JSON, a list of {prop_id, prop_num,
// prop_name, prop_icon_url}, the icon a path on this service; props 1 and 2 are coins and
// vouchers, which go into `wallets`), and each user's answers, learn records, behaviours,
// experience, scores, props, quiz rounds and lead data. A courseware and its questions are there
// from the start, for a world to try. `isEmployee` marks the partner's staff.
constexpr std::string_view kGameTables = R"(
ALTER TABLE users ADD COLUMN gender INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN isEmployee INTEGER NOT NULL DEFAULT 0;
CREATE TABLE wallets(userId INTEGER NOT NULL, currencyId INTEGER NOT NULL, amount REAL NOT NULL,
  PRIMARY KEY(userId, currencyId));
CREATE TABLE questions(id INTEGER PRIMARY KEY, content TEXT NOT NULL, answer TEXT,
  answerAnalysis TEXT, answerTips TEXT, knowledge TEXT, options TEXT NOT NULL DEFAULT '[]',
  custom INTEGER NOT NULL DEFAULT 0);
CREATE TABLE coursewares(id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,
  courseUnit TEXT, courseId INTEGER, courseUnitId INTEGER);
CREATE TABLE awardRules(coursewareId INTEGER NOT NULL, sort INTEGER NOT NULL,
  totalExp INTEGER NOT NULL, subjectExp INTEGER NOT NULL, subjectName TEXT NOT NULL,
  props TEXT NOT NULL DEFAULT '[]', PRIMARY KEY(coursewareId, sort));
CREATE TABLE userAwards(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  coursewareId INTEGER NOT NULL, sort INTEGER NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE answers(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  coursewareId INTEGER, questionId INTEGER NOT NULL, isRight INTEGER NOT NULL, duration REAL,
  isTeam INTEGER, node INTEGER, roomId INTEGER, createdAt TEXT NOT NULL);
CREATE TABLE learnRecords(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  coursewareId INTEGER NOT NULL, category INTEGER, currentNode INTEGER, totalNode INTEGER,
  roomId INTEGER, position TEXT, createdAt TEXT NOT NULL);
CREATE TABLE behaviors(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  coursewareId INTEGER, action INTEGER, type INTEGER, position TEXT, createdAt TEXT NOT NULL);
CREATE TABLE exps(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL, gameId TEXT,
  exp REAL NOT NULL, expType INTEGER, createdAt TEXT NOT NULL);
CREATE TABLE gameScores(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  gameId TEXT, score REAL NOT NULL, timestamp INTEGER NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE userProps(userId INTEGER NOT NULL, propId INTEGER NOT NULL, num INTEGER NOT NULL,
  PRIMARY KEY(userId, propId));
CREATE TABLE userItems(userId INTEGER NOT NULL, itemId INTEGER NOT NULL,
  PRIMARY KEY(userId, itemId));
CREATE TABLE quizRounds(userId INTEGER PRIMARY KEY, rounds INTEGER NOT NULL, date TEXT,
  questionRound INTEGER);
CREATE TABLE quizSignUps(userId INTEGER PRIMARY KEY, createdAt TEXT NOT NULL);
CREATE TABLE roomPasses(roomId INTEGER NOT NULL, userId INTEGER NOT NULL, grp INTEGER,
  createdAt TEXT NOT NULL, PRIMARY KEY(roomId, userId));
CREATE TABLE newYearTasks(userId INTEGER PRIMARY KEY, taskIndex INTEGER NOT NULL);
CREATE TABLE retainedLogs(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  mobile TEXT NOT NULL, age TEXT, username TEXT, coursewareId TEXT, createdAt TEXT NOT NULL);
INSERT INTO coursewares VALUES (12, '认识方块', '用方块搭出第一座小房子', '第一单元', 3, 31);
INSERT INTO questions VALUES (12, '房子的屋顶通常在什么位置？', 'A', '屋顶在房子的最上面。',
  '抬头看看', '方位', '[{"option_title":"上面","is_correct":1},{"option_title":"下面","is_correct":0}]', 1);
INSERT INTO questions VALUES (7, '用一句话说说你的房子。', NULL, NULL, NULL, '表达', '[]', 1);
INSERT INTO awardRules VALUES (12, 1, 10, 5, '搭建',
  '[{"prop_id":1,"prop_num":20,"prop_name":"金币","prop_icon_url":"/assets/props/coin.png"},
    {"prop_id":2,"prop_num":3,"prop_name":"点券","prop_icon_url":"/assets/props/voucher.png"}]');
)";

// A user's level, which opens the chat at 3, and the chat messages reported.
constexpr std::string_view kSocialTables = R"(
ALTER TABLE users ADD COLUMN level INTEGER NOT NULL DEFAULT 1;
CREATE TABLE chatReports(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  reportedId INTEGER NOT NULL, contents TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Every user's house and the files registered for it: world archives and covers, each an object
// of the object storage.
constexpr std::string_view kHomeTables = R"(
CREATE TABLE houses(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL UNIQUE,
  description TEXT, isOpen INTEGER NOT NULL DEFAULT 0, fileId INTEGER, coverFileId INTEGER,
  activityId INTEGER, createdAt TEXT NOT NULL);
CREATE TABLE houseFiles(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  kind TEXT NOT NULL, path TEXT NOT NULL, md5 TEXT NOT NULL, name TEXT, extension TEXT,
  size INTEGER NOT NULL, createdAt TEXT NOT NULL);
)";

// The shop's avatar models, and the live-lesson rooms that a match code opens, with the student
// groups of each.
constexpr std::string_view kOnlineTables = R"(
CREATE TABLE shopItems(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
  itemPath TEXT NOT NULL, price INTEGER NOT NULL DEFAULT 0);
CREATE TABLE classRooms(id INTEGER PRIMARY KEY AUTOINCREMENT, matchCode TEXT NOT NULL UNIQUE,
  openUserId INTEGER NOT NULL, wevoraProjectId INTEGER NOT NULL,
  branchType INTEGER NOT NULL DEFAULT 1, mode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE classRoomGroups(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  grp INTEGER NOT NULL, PRIMARY KEY(roomId, userId));
)";

// The tasks that every user has, with their rewards as JSON; a user's progress is counted per
// period (the day for `daily` and `finished`, the week for `week`).
constexpr std::string_view kTaskTables = R"(
CREATE TABLE tasks(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, title TEXT NOT NULL,
  finishCount INTEGER NOT NULL, finishType INTEGER NOT NULL DEFAULT 1,
  courseIdType INTEGER NOT NULL DEFAULT 4, redirect INTEGER, rewards TEXT NOT NULL DEFAULT '[]');
CREATE TABLE taskProgress(userId INTEGER NOT NULL, taskId INTEGER NOT NULL, period TEXT NOT NULL,
  count INTEGER NOT NULL DEFAULT 0, received INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(userId, taskId, period));
)";

// Each user's mail (its rewards as JSON) and parent, the tickets of the parent-binding QR codes,
// and the announcements that everyone sees.
constexpr std::string_view kMailTables = R"(
CREATE TABLE mails(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  title TEXT NOT NULL, content TEXT NOT NULL DEFAULT '', sendTime TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0, annexStatus INTEGER NOT NULL DEFAULT 2,
  annexes TEXT NOT NULL DEFAULT '[]');
CREATE TABLE announcements(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '', flag INTEGER NOT NULL DEFAULT 0, publishTime TEXT NOT NULL);
CREATE TABLE bindTickets(ticket TEXT PRIMARY KEY, userId INTEGER NOT NULL, kind TEXT NOT NULL,
  sceneId TEXT, createdAt INTEGER NOT NULL);
CREATE TABLE parentBindings(userId INTEGER PRIMARY KEY, wechatId TEXT NOT NULL,
  nickname TEXT NOT NULL, boundAt INTEGER NOT NULL);
)";

// The live-lesson rooms as teachers make them (the saved switches unset until the teacher sets
// them), who came into each and who is in it now, their saved switches, stays and results, the
// preset broadcasts and the trial live courses.
constexpr std::string_view kClassRoomTables = R"(
ALTER TABLE classRooms ADD COLUMN roomName TEXT NOT NULL DEFAULT '';
ALTER TABLE classRooms ADD COLUMN savedVoice INTEGER;
ALTER TABLE classRooms ADD COLUMN savedMode INTEGER;
ALTER TABLE classRooms ADD COLUMN classTime TEXT;
ALTER TABLE classRooms ADD COLUMN personLimit INTEGER;
ALTER TABLE classRooms ADD COLUMN isBinding INTEGER NOT NULL DEFAULT 0;
ALTER TABLE classRooms ADD COLUMN isShow INTEGER NOT NULL DEFAULT 1;
ALTER TABLE classRooms ADD COLUMN isOver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE classRooms ADD COLUMN classFinished INTEGER NOT NULL DEFAULT 0;
ALTER TABLE classRooms ADD COLUMN videoOpened INTEGER NOT NULL DEFAULT 0;
ALTER TABLE classRooms ADD COLUMN form TEXT NOT NULL DEFAULT '{}';
ALTER TABLE classRooms ADD COLUMN createdAt TEXT;
CREATE TABLE classRoomPresence(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  PRIMARY KEY(roomId, userId));
CREATE TABLE classRoomVisitors(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  PRIMARY KEY(roomId, userId));
CREATE TABLE classRoomStatus(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  voice INTEGER, voiceSelf INTEGER, modeSelf INTEGER, PRIMARY KEY(roomId, userId));
CREATE TABLE classRoomLogs(id INTEGER PRIMARY KEY AUTOINCREMENT, roomId INTEGER NOT NULL,
  userId INTEGER NOT NULL, entryAt TEXT NOT NULL, leaveAt TEXT NOT NULL);
CREATE TABLE classRoomDurations(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  seconds INTEGER NOT NULL, PRIMARY KEY(roomId, userId));
CREATE TABLE classRoomResults(roomId INTEGER NOT NULL, userId INTEGER NOT NULL,
  rewardCount INTEGER NOT NULL, grade TEXT NOT NULL, personAverage REAL,
  PRIMARY KEY(roomId, userId));
CREATE TABLE classRoomBroadcasts(id INTEGER PRIMARY KEY AUTOINCREMENT, content TEXT NOT NULL);
CREATE TABLE trialCourses(id INTEGER PRIMARY KEY AUTOINCREMENT, startAt TEXT, endAt TEXT,
  qqUrl TEXT, wechatImage TEXT, people INTEGER, updatedAt TEXT);
INSERT INTO classRoomBroadcasts(content) VALUES ('请大家安静，认真听讲'), ('请回到自己的座位'),
  ('同学们做得很好，继续加油！');
)";

// Friends (a row for each side), friend applications (`status` 0 waiting, 1 accepted, 2 refused),
// one-sided blocks; the families that the service calls schools, with their members and what
// happened in them, and the area tree of provinces, cities and districts (a code's parent is the
// code with its last two, or four, digits zero). The invite-a-friend programme: each user's code,
// who bound whose, the friendship coins and chests opened, the shop's goods, and the seven days'
// presents of an invited newcomer with the days signed.
constexpr std::string_view kFriendTables = R"(
CREATE TABLE contacts(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  friendId INTEGER NOT NULL, remark TEXT NOT NULL DEFAULT '', createdAt TEXT NOT NULL,
  UNIQUE(userId, friendId));
CREATE TABLE friendApplications(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  toUserId INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0, remark TEXT NOT NULL DEFAULT '',
  createdAt TEXT NOT NULL);
CREATE TABLE contactBlocks(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  blockedId INTEGER NOT NULL, createdAt TEXT NOT NULL, UNIQUE(userId, blockedId));
CREATE TABLE schools(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  creatorId INTEGER, category INTEGER NOT NULL DEFAULT 0, provinceCode INTEGER NOT NULL DEFAULT 0,
  cityCode INTEGER NOT NULL DEFAULT 0, districtCode INTEGER NOT NULL DEFAULT 0,
  level INTEGER, weeklyActivity INTEGER NOT NULL DEFAULT 0, totalActivity INTEGER NOT NULL DEFAULT 0,
  weekRank INTEGER NOT NULL DEFAULT 0, totalRank INTEGER NOT NULL DEFAULT 0,
  levelProgress INTEGER NOT NULL DEFAULT 0, weekColourLevel INTEGER,
  memberLimit INTEGER NOT NULL DEFAULT 50, createdAt TEXT NOT NULL);
CREATE TABLE schoolMembers(id INTEGER PRIMARY KEY AUTOINCREMENT, schoolId INTEGER NOT NULL,
  userId INTEGER NOT NULL UNIQUE, joinedAt TEXT NOT NULL);
CREATE TABLE schoolDynamics(id INTEGER PRIMARY KEY AUTOINCREMENT, schoolId INTEGER NOT NULL,
  userId INTEGER NOT NULL, actionText TEXT NOT NULL, happenedAt TEXT NOT NULL);
CREATE TABLE schoolRegistrations(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  schoolId INTEGER NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE areas(code INTEGER PRIMARY KEY, name TEXT NOT NULL, parentCode INTEGER);
CREATE TABLE inviteCodes(userId INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE);
CREATE TABLE inviteBindings(userId INTEGER PRIMARY KEY, inviterId INTEGER NOT NULL,
  boundAt TEXT NOT NULL);
CREATE TABLE inviteAccounts(userId INTEGER PRIMARY KEY, money INTEGER NOT NULL DEFAULT 0,
  boxesOpened INTEGER NOT NULL DEFAULT 0, lastShareDay TEXT);
CREATE TABLE inviteGoods(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
  price INTEGER NOT NULL, propId INTEGER NOT NULL, propNum INTEGER NOT NULL, icon TEXT NOT NULL);
CREATE TABLE invitePresents(day INTEGER PRIMARY KEY, propId INTEGER NOT NULL,
  preNum INTEGER NOT NULL, name TEXT NOT NULL, icon TEXT NOT NULL, itemPath TEXT);
CREATE TABLE inviteSigns(userId INTEGER NOT NULL, day INTEGER NOT NULL, signedOn TEXT NOT NULL,
  PRIMARY KEY(userId, day));
INSERT INTO inviteGoods(name, price, propId, propNum, icon) VALUES
  ('金币礼包', 10, 1, 100, '/assets/props/coin.png'),
  ('点券礼包', 30, 2, 20, '/assets/props/voucher.png'),
  ('课程券', 50, 4, 1, '/assets/props/course.png');
INSERT INTO invitePresents VALUES (1, 1, 50, '金币', '/assets/props/coin.png', NULL),
  (2, 2, 10, '点券', '/assets/props/voucher.png', NULL),
  (3, 1, 80, '金币', '/assets/props/coin.png', NULL),
  (4, 1, 50, '金币', '/assets/props/coin.png', NULL),
  (5, 2, 20, '点券', '/assets/props/voucher.png', NULL),
  (6, 4, 1, '课程券', '/assets/props/course.png', NULL),
  (7, 5, 1, '小小探险家', '/assets/props/skin.png', 'character/v3/Avatar/explorer.x');
INSERT INTO areas VALUES (110000, '北京市', NULL), (110100, '北京市', 110000),
  (110101, '东城区', 110100), (110102, '西城区', 110100), (110105, '朝阳区', 110100),
  (440000, '广东省', NULL), (440100, '广州市', 440000), (440103, '荔湾区', 440100),
  (440106, '天河区', 440100), (440300, '深圳市', 440000), (440304, '福田区', 440300),
  (440305, '南山区', 440300), (330000, '浙江省', NULL), (330100, '杭州市', 330000),
  (330102, '上城区', 330100), (330106, '西湖区', 330100);
)";

// The user actions that the client reports, each user's code-block push, and the accounts that
// were unregistered (their rows stay, so that their numbers are never given again).
constexpr std::string_view kTrackTables = R"(
CREATE TABLE tracks(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER, trackId INTEGER,
  trackScene INTEGER, trackType INTEGER, wevoraId INTEGER, createdAt TEXT NOT NULL);
CREATE TABLE codeBlockPushes(userId INTEGER NOT NULL, createdAt TEXT NOT NULL);
ALTER TABLE users ADD COLUMN unregisteredAt TEXT;
)";

// The activities: the circle calendar (one row, its kind and dates; each day's reward as JSON)
// with each user's count in the cycle and the day last signed; the festival calendar's seven days
// and the days each user signed; the monthly calendar's signed dates and claimed full-attendance
// months; the invitation-code campaign (its dates, each user's code, who bound whose code, the
// reward rows as JSON and what each user claimed); the posters by place; the festival's contest
// entries and the sign-ups of outside course campaigns.
constexpr std::string_view kActivityTables = R"(
CREATE TABLE circleCalendar(id INTEGER PRIMARY KEY, type INTEGER NOT NULL,
  startDate TEXT NOT NULL, endDate TEXT NOT NULL);
CREATE TABLE circleRewards(day INTEGER PRIMARY KEY, reward TEXT NOT NULL);
CREATE TABLE circleSigns(userId INTEGER PRIMARY KEY, signCount INTEGER NOT NULL,
  lastSignDay TEXT NOT NULL);
CREATE TABLE newYearRewards(day INTEGER PRIMARY KEY, propId INTEGER NOT NULL,
  propNum INTEGER NOT NULL, propName TEXT NOT NULL, propIcon TEXT NOT NULL, itemPath TEXT);
CREATE TABLE newYearSigns(userId INTEGER NOT NULL, day INTEGER NOT NULL, signedOn TEXT NOT NULL,
  PRIMARY KEY(userId, day));
CREATE TABLE monthlySigns(userId INTEGER NOT NULL, signDate TEXT NOT NULL,
  PRIMARY KEY(userId, signDate));
CREATE TABLE monthlyAwards(userId INTEGER NOT NULL, month TEXT NOT NULL,
  PRIMARY KEY(userId, month));
CREATE TABLE inviteActivities(id INTEGER PRIMARY KEY, startTime TEXT NOT NULL,
  endTime TEXT NOT NULL);
CREATE TABLE activityCodes(activityId INTEGER NOT NULL, userId INTEGER NOT NULL,
  code TEXT NOT NULL UNIQUE, PRIMARY KEY(activityId, userId));
CREATE TABLE activityBinds(id INTEGER PRIMARY KEY AUTOINCREMENT, activityId INTEGER NOT NULL,
  userId INTEGER NOT NULL, inviterId INTEGER NOT NULL, UNIQUE(activityId, userId));
CREATE TABLE activityRewards(id INTEGER PRIMARY KEY, activityId INTEGER NOT NULL,
  type TEXT NOT NULL, inviteCount INTEGER NOT NULL, rewardJson TEXT NOT NULL);
CREATE TABLE activityClaims(userId INTEGER NOT NULL, rewardId INTEGER NOT NULL,
  PRIMARY KEY(userId, rewardId));
CREATE TABLE posters(type INTEGER PRIMARY KEY, imgUrl TEXT);
CREATE TABLE festivalEntries(userId INTEGER PRIMARY KEY, username TEXT NOT NULL,
  mobile TEXT NOT NULL, grade INTEGER, districtCode INTEGER NOT NULL DEFAULT 0,
  workName TEXT NOT NULL, declaration TEXT NOT NULL, description TEXT NOT NULL);
CREATE TABLE campaignSignUps(userId INTEGER NOT NULL, campaign TEXT NOT NULL,
  PRIMARY KEY(userId, campaign));
INSERT INTO circleCalendar VALUES (1, 2, '2026-12-01', '2027-01-31');
INSERT INTO circleRewards VALUES
  (1, '{"1":{"type":1,"prop_id":1,"prop_count":50,"prop_name":"澜苔币","prop_icon_url":"/assets/props/coin.png"}}'),
  (2, '{"1":{"type":1,"prop_id":2,"prop_count":5,"prop_name":"澜苔券","prop_icon_url":"/assets/props/voucher.png"}}'),
  (3, '{"1":{"type":1,"prop_id":1,"prop_count":80,"prop_name":"澜苔币","prop_icon_url":"/assets/props/coin.png"}}'),
  (4, '{"1":{"type":1,"prop_id":1,"prop_count":100,"prop_name":"澜苔币","prop_icon_url":"/assets/props/coin.png"}}'),
  (5, '{"1":{"type":1,"prop_id":2,"prop_count":10,"prop_name":"澜苔券","prop_icon_url":"/assets/props/voucher.png"}}'),
  (6, '{"1":{"type":1,"prop_id":4,"prop_count":1,"prop_name":"课程券","prop_icon_url":"/assets/props/course.png"}}'),
  (7, '{"1":{"type":2,"prop_id":5,"prop_count":1,"prop_name":"小小探险家","item_name":"小小探险家","item_path":"character/v3/Avatar/explorer.x"}}');
INSERT INTO newYearRewards VALUES (1, 1, 66, '澜苔币', '/assets/props/coin.png', NULL),
  (2, 2, 6, '澜苔券', '/assets/props/voucher.png', NULL),
  (3, 1, 88, '澜苔币', '/assets/props/coin.png', NULL),
  (4, 2, 8, '澜苔券', '/assets/props/voucher.png', NULL),
  (5, 1, 120, '澜苔币', '/assets/props/coin.png', NULL),
  (6, 4, 1, '课程券', '/assets/props/course.png', NULL),
  (7, 6, 1, '新春福娃', '/assets/props/skin.png', 'character/v3/Avatar/newyear.x');
INSERT INTO inviteActivities VALUES (2, '2021.01.01', '2030.12.31');
INSERT INTO activityRewards VALUES
  (1, 2, '1', 0, '{"1":{"prop_count":200},"2":{"prop_count":10},"3":{"prop_count":0}}'),
  (2, 2, '2', 1, '{"1":{"prop_count":300},"2":{"prop_count":0},"3":{"prop_count":0},"gift":{"currency":4,"prop_count":20}}'),
  (3, 2, '2', 3, '{"1":{"prop_count":500},"2":{"prop_count":20},"3":{"prop_count":1},"gift":{"pet":310035}}');
INSERT INTO posters VALUES (1, '/assets/posters/main.jpg'), (2, NULL);
)";

// What users do in each other's homes: the editing-reward levels and who claimed them, visits,
// follows, likes and reports, each user's last departure from his own home, and the name of a
// house.
constexpr std::string_view kHomeSocialTables = R"(
ALTER TABLE houses ADD COLUMN name TEXT;
CREATE TABLE houseRewards(id INTEGER PRIMARY KEY, level INTEGER NOT NULL, seconds INTEGER NOT NULL,
  propId INTEGER NOT NULL, propNum INTEGER NOT NULL);
CREATE TABLE houseRewardClaims(userId INTEGER NOT NULL, rewardId INTEGER NOT NULL,
  createdAt TEXT NOT NULL, PRIMARY KEY(userId, rewardId));
CREATE TABLE houseVisits(id INTEGER PRIMARY KEY AUTOINCREMENT, houseId INTEGER NOT NULL,
  userId INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE houseFollows(houseId INTEGER NOT NULL, userId INTEGER NOT NULL, at INTEGER NOT NULL,
  PRIMARY KEY(houseId, userId));
CREATE TABLE houseLikes(houseId INTEGER NOT NULL, userId INTEGER NOT NULL, at INTEGER NOT NULL,
  PRIMARY KEY(houseId, userId));
CREATE TABLE houseReports(id INTEGER PRIMARY KEY AUTOINCREMENT, houseId INTEGER NOT NULL,
  userId INTEGER NOT NULL, contents TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE houseLeaves(userId INTEGER PRIMARY KEY, at INTEGER NOT NULL);
CREATE TABLE onlineServers(id INTEGER PRIMARY KEY, host TEXT NOT NULL, port INTEGER NOT NULL,
  type INTEGER NOT NULL, name TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 1,
  cluster INTEGER NOT NULL DEFAULT 1);
INSERT INTO houseRewards VALUES (1, 1, 60, 1, 10), (2, 2, 300, 2, 2), (3, 3, 900, 1, 50),
  (4, 4, 1800, 4, 1);
)";

// The leaderboards' own data: the time-limited score activities, the wins of the short games,
// the worlds that users shared in the online hall and the feedback that users sent.
constexpr std::string_view kRankTables = R"(
CREATE TABLE limitedTimeRanks(id INTEGER PRIMARY KEY AUTOINCREMENT, activityName TEXT NOT NULL,
  gameId TEXT NOT NULL, startAt TEXT NOT NULL, endAt TEXT NOT NULL);
CREATE TABLE temporaryRanks(userId INTEGER NOT NULL, gameType INTEGER NOT NULL,
  winCount INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(userId, gameType));
CREATE TABLE ugcWorlds(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '', category INTEGER NOT NULL DEFAULT 1,
  fileUrl TEXT NOT NULL, coverUrl TEXT NOT NULL DEFAULT '', visits INTEGER NOT NULL DEFAULT 0,
  createdAt TEXT NOT NULL);
CREATE TABLE feedbacks(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  content TEXT NOT NULL, record TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// The titles that the service grants, which of them each user has and wears (one at most), and
// what the props of the backpack are called.
constexpr std::string_view kTitleTables = R"(
CREATE TABLE titles(id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT);
CREATE TABLE userTitles(userId INTEGER NOT NULL, titleId INTEGER NOT NULL,
  isCurrent INTEGER NOT NULL DEFAULT 0, createdAt TEXT NOT NULL, PRIMARY KEY(userId, titleId));
CREATE TABLE propKinds(id INTEGER PRIMARY KEY, name TEXT NOT NULL, icon TEXT NOT NULL,
  description TEXT);
INSERT INTO titles VALUES (1, '小小建筑师', '搭出第一座房子'), (2, '编程新星', '完成第一节编程课'),
  (3, '学习达人', '连续学习七天');
INSERT INTO propKinds VALUES (1, '金币', '/assets/props/coin.png', '可以在商城购买物品'),
  (2, '点券', '/assets/props/voucher.png', '可以兑换礼物'),
  (3, '补签卡', '/assets/props/card.png', '补签漏掉的一天'),
  (4, '课程券', '/assets/props/course.png', '兑换一节课程'),
  (5, '皮肤', '/assets/props/skin.png', '换上新装扮');
)";

// Whether a user has renamed themselves (the next rename costs coins), the avatar and other
// extensions of the profile as the client wrote them (JSON), and the backpack's categories.
constexpr std::string_view kPersonalCentreTables = R"(
ALTER TABLE users ADD COLUMN renamed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN extData TEXT;
CREATE TABLE propCategories(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
ALTER TABLE propKinds ADD COLUMN categoryId INTEGER NOT NULL DEFAULT 2;
INSERT INTO propCategories VALUES (1, '全部'), (2, '道具'), (3, '货币');
UPDATE propKinds SET categoryId = 3 WHERE id IN (1, 2, 4);
)";

// The avatar skins on offer (a shop entry with one or two prices for those that are bought),
// and the skins each user was given or bought.
constexpr std::string_view kSkinTables = R"(
CREATE TABLE skins(id INTEGER PRIMARY KEY, itemPath TEXT NOT NULL, itemName TEXT, kelvName TEXT,
  itemDesc TEXT NOT NULL DEFAULT '', series INTEGER NOT NULL, unlockType INTEGER NOT NULL,
  shopId INTEGER UNIQUE, currencyId INTEGER, price INTEGER, currencyIdTwo INTEGER, priceTwo INTEGER);
CREATE TABLE userSkins(userId INTEGER NOT NULL, skinId INTEGER NOT NULL, createdAt TEXT NOT NULL,
  PRIMARY KEY(userId, skinId));
INSERT INTO skins VALUES
  (1, 'character/CC/02human/paperman/boy01.x', '阳光少年', NULL, '初始的皮肤，干净利落', 1, 0,
    NULL, NULL, NULL, NULL, NULL),
  (2, 'character/CC/02human/paperman/girl01.x', '元气少女', NULL, '初始的皮肤，活力满满', 2, 0,
    NULL, NULL, NULL, NULL, NULL),
  (3, 'character/CC/02human/paperman/girl03.x', '学院风', NULL, '注册账号即可获得', 2, 1,
    NULL, NULL, NULL, NULL, NULL),
  (4, 'character/CC/artwar/movie/astronaut.x', '宇航员', NULL, '向着星辰大海出发', 3, 3,
    101, 1, 3000, 2, 30),
  (5, 'character/CC/artwar/movie/wizard.x', '魔法师', NULL, '挥一挥魔杖', 3, 3,
    102, 1, 2000, NULL, NULL),
  (6, 'character/CC/02human/actor/actor_chef.x', NULL, '小厨师', '做一桌好菜', 1, 3,
    103, NULL, NULL, 2, 20),
  (7, 'character/CC/artwar/movie/knight.x', '骑士', NULL, '绑定家长微信即可获得', 1, 2,
    NULL, NULL, NULL, NULL, NULL),
  (8, 'character/CC/02human/paperman/boy03.x', '运动健将', NULL, '活动奖励', 1, 4,
    NULL, NULL, NULL, NULL, NULL);
)";

// The pets that the service offers (`openType` 1 a course world `openId`, 2 the home world, 3 with
// `openId` 1 bought for `price` of `currencyId`, 0 free, or 2 an invitation), the ones each user
// owns and the one that follows.
constexpr std::string_view kPetTables = R"(
CREATE TABLE pets(id INTEGER PRIMARY KEY, petPath TEXT NOT NULL,
  sizePercent INTEGER NOT NULL DEFAULT 100, unlockDesc TEXT NOT NULL, openType INTEGER NOT NULL,
  openId INTEGER NOT NULL, price INTEGER NOT NULL DEFAULT 0, currencyId INTEGER NOT NULL DEFAULT 1,
  sort INTEGER NOT NULL);
CREATE TABLE userPets(userId INTEGER NOT NULL, petId INTEGER NOT NULL,
  followed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(userId, petId));
INSERT INTO pets VALUES
  (310023, 'character/v5/02animals/Deer/Deer.x', 80, '在第一节课程中学完全部内容即可解锁', 1, 1, 0, 1, 1),
  (303006, 'character/v5/02animals/Panda/Panda.x', 180, '注册正式账号即可免费领取', 3, 1, 0, 1, 2),
  (310034, 'character/v5/02animals/Squirrel/Squirrel.x', 70, '在我的家园里找到小松鼠即可解锁', 2, 0, 0, 1, 3),
  (310035, 'character/v5/02animals/Swallow/Swallow.x', 100, '邀请一位好友加入即可解锁', 3, 2, 0, 1, 4),
  (310012, 'character/CC/03animals/frog/frog.x', 100, '花费800澜苔币解锁', 3, 1, 800, 1, 5),
  (310159, 'character/v5/02animals/DragonBaby/DragonBabyOrange/DragonBabyOrange.x', 60,
   '花费60澜苔券解锁', 3, 1, 60, 2, 6),
  (310101, 'character/v5/10mobs/OmbrinTown/RedCrabLower/RedCrabLower.x', 40, '花费300澜苔币解锁',
   3, 1, 300, 1, 7),
  (310127, 'character/v5/02animals/JXRXLG/JXRXLG.x', 100, '花费120澜苔券解锁', 3, 1, 120, 2, 8);
)";

// Object storage keeps whose each credential is and who put each object. An object put before
// then is taken as the one of the user who registered it for a house, if anyone did.
constexpr std::string_view kStorageOwnerTables = R"(
ALTER TABLE cumuloCredentials ADD COLUMN userId INTEGER;
ALTER TABLE cumuloObjects ADD COLUMN userId INTEGER;
UPDATE cumuloObjects SET userId = (SELECT MIN(userId) FROM houseFiles
  WHERE houseFiles.path = cumuloObjects.path) WHERE bucket = 'lumiko-local';
)";

// The membership that the chat and the head displays show; nobody is a member until the account
// says so.
constexpr std::string_view kMemberTables = R"(
ALTER TABLE users ADD COLUMN isVip INTEGER NOT NULL DEFAULT 0;
)";

// The live lesson in which an award was given, if it was; an earlier one was the user's own run.
constexpr std::string_view kLessonAwardTables = R"(
ALTER TABLE userAwards ADD COLUMN roomId INTEGER;
)";

// The shop's reward figure is one of its own: the paper figures of the older avatar chooser are
// every pupil's to wear, within the chooser's own limits.
constexpr std::string_view kRewardSkinTables = R"(
UPDATE skins SET itemPath = 'character/CC/02human/actor/actor_athlete.x'
  WHERE id = 8 AND itemPath = 'character/CC/02human/paperman/boy03.x';
)";

// The figures that the sign-in calendars give on their last day are skins of the service, so that
// the day's sign-in gives the pupil one to wear.
constexpr std::string_view kCalendarSkinTables = R"(
INSERT OR IGNORE INTO skins(id, itemPath, itemName, itemDesc, series, unlockType) VALUES
  (9, 'character/v3/Avatar/explorer.x', '小小探险家', '签到奖励', 3, 4),
  (10, 'character/v3/Avatar/newyear.x', '新春福娃', '新春签到奖励', 3, 4);
)";

// A calendar's outfit that was signed for before its day gave the skin is given now, once: every
// festival and newcomer day that was signed, and the days of the circle's run that is kept (a run
// that began again since keeps no trace of the one before).
constexpr std::string_view kSignedOutfitTables = R"(
INSERT OR IGNORE INTO userSkins(userId, skinId, createdAt)
  SELECT n.userId, s.id, n.signedOn || ' 00:00:00' FROM newYearSigns n
  JOIN newYearRewards r ON r.day = n.day JOIN skins s ON s.itemPath = r.itemPath;
INSERT OR IGNORE INTO userSkins(userId, skinId, createdAt)
  SELECT i.userId, s.id, i.signedOn || ' 00:00:00' FROM inviteSigns i
  JOIN invitePresents p ON p.day = i.day JOIN skins s ON s.itemPath = p.itemPath;
INSERT OR IGNORE INTO userSkins(userId, skinId, createdAt)
  SELECT c.userId, s.id, c.lastSignDay || ' 00:00:00' FROM circleSigns c
  JOIN circleRewards r ON r.day <= c.signCount
  JOIN skins s ON s.itemPath = json_extract(r.reward, '$."1".item_path')
  WHERE json_extract(r.reward, '$."1".type') = 2;
)";

}  // namespace

Result<> PrepareSchema(sqlite::Database& database) {
  // A database of version N lacks the steps from the N-th on.
  constexpr std::array kSteps = {
      kTables,           kUserTables,         kLearnLogTables,       kStorageTables,
      kGameTables,       kSocialTables,       kHomeTables,           kOnlineTables,
      kTaskTables,       kMailTables,         kClassRoomTables,      kFriendTables,
      kTrackTables,      kActivityTables,     kHomeSocialTables,     kCatalogueTables,
      kRankTables,       kTitleTables,        kPersonalCentreTables, kSkinTables,
      kPetTables,        kStorageOwnerTables, kMemberTables,         kLessonAwardTables,
      kRewardSkinTables, kCalendarSkinTables, kSignedOutfitTables};
  static_assert(kSteps.size() == kVersion);
  return PrepareVersioned(database, [&](std::int64_t version) -> Result<> {
    if (version == kVersion) return {};
    if (version < 0 || version > kVersion)
      return Fail("the education service's database is of version {}", version);
    std::string script;
    for (auto step = static_cast<std::size_t>(version); step < kSteps.size(); ++step)
      script += kSteps[step];
    return database.RunScript(fmt::format("{}PRAGMA user_version = {}", script, kVersion));
  });
}

}  // namespace tovimar::local::lumiko
