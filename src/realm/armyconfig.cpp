#include "realm/armyconfig.h"

#include "engine/krfilenumbers.h"
#include "engine/krlog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kResourceNames[RESOURCE_COUNT] = {"Fire",  "Earth",   "Light",    "Nature", "Magic",
                                                    "Metal", "Psychic", "Darkness", "Money",  "Population"};
const char* const kMasteryNames[MASTERY_COUNT] = {
    "BioMastery", "MagicMastery", "Commander", "Berserker", "Fatality", "SharpenedAttacks", "HardenedSkin"};
const char* const kUpkeepNames[UPKEEP_COUNT] = {"UpKeepFire", "UpKeepEarth", "UpKeepLight",   "UpKeepNature",
                                                "UpKeepIce",  "UpKeepMetal", "UpKeepPsychic", "UpKeepMoney",
                                                "UpKeepPop",  "UpKeepDark"};

// Six decimals, as the file always had them, unless those would not give the value back: then as many
// digits as a float needs, so that a game saved, loaded and saved again writes the same file.
std::string Float(float value) {
    std::string text = FormatString("%f", static_cast<double>(value));
    float back = 0.0f;
    if (!FileFloat(text, back) || back != value) {
        text = FormatString("%.9g", static_cast<double>(value));
    }
    return text;
}

std::string Double(double value) {
    return FormatString("%f", value);
}

std::string Int(int32_t value) {
    return FormatString("%d", value);
}

ConfigNode Value(const char* name, const std::string& text) {
    return ConfigNode(name, text, true);
}

// Only element children; an empty section is written as an empty element.
ConfigNode Section(const char* name) {
    return ConfigNode(name, "", false);
}

void AddMasteryValues(ConfigNode& node, const float (&values)[MASTERY_COUNT]) {
    for (int i = 0; i < MASTERY_COUNT; ++i) {
        node.AddChild(Value(kMasteryNames[i], Float(values[i])));
    }
}

// HP to Cost, then the ten upkeep values in the unit's own order.
void AddUnitValues(ConfigNode& node, const KRUnit& unit) {
    node.AddChild(Value("HP", Float(unit.HP)));
    node.AddChild(Value("STR", Float(unit.STR)));
    node.AddChild(Value("VIT", Float(unit.VIT)));
    node.AddChild(Value("DEF", Float(unit.DEF)));
    node.AddChild(Value("MoveSpd", Float(unit.MoveSpd)));
    node.AddChild(Value("Range", Int(unit.Range)));
    node.AddChild(Value("Accuracy", Float(unit.Accuracy)));
    node.AddChild(Value("AttkSpd", Float(unit.AttkSpd)));
    node.AddChild(Value("Force", Float(unit.Force)));
    node.AddChild(Value("Evade", Float(unit.Evade)));
    node.AddChild(Value("Energy", Float(unit.Energy)));
    node.AddChild(Value("Slots", Float(unit.Slots)));
    node.AddChild(Value("Cost", Float(unit.Cost)));
    for (int i = 0; i < UPKEEP_COUNT; ++i) {
        node.AddChild(Value(kUpkeepNames[i], Float(unit.m_upkeep[i])));
    }
}

// What the statistics do not say of a unit; files from before had none of it.
void AddUnitIdentity(ConfigNode& node, const KRUnit& unit) {
    node.AddChild(Value("TypeName", unit.m_typeName));
    node.AddChild(Value("BattleHP", Float(unit.m_battleHP)));
    node.AddChild(Value("UnitClass", Int(unit.m_unitClass)));
    node.AddChild(Value("Damage", Float(unit.m_damage)));
}

// A record of Tech, of an offer or of a wave.
ConfigNode& AddRecord(ConfigNode& parent, const KRUnit& unit, int32_t size) {
    ConfigNode& node = parent.AddChild(Section(RaceToName(unit.m_race).c_str()));
    AddUnitValues(node, unit);
    AddUnitIdentity(node, unit);
    node.AddChild(Value("Size", Int(size)));
    return node;
}

// Every number a record keeps, in a row, so that two units that write the same record are one kind.
std::vector<float> RecordNumbers(const KRUnit& unit, int32_t size) {
    std::vector<float> row{unit.HP,
                           unit.STR,
                           unit.VIT,
                           unit.DEF,
                           unit.MoveSpd,
                           unit.Accuracy,
                           unit.AttkSpd,
                           unit.Force,
                           unit.Evade,
                           unit.Energy,
                           unit.Slots,
                           unit.Cost,
                           unit.m_battleHP,
                           unit.m_damage,
                           static_cast<float>(unit.Range),
                           static_cast<float>(unit.m_unitClass),
                           static_cast<float>(unit.m_race),
                           static_cast<float>(size)};
    row.insert(row.end(), std::begin(unit.m_upkeep), std::end(unit.m_upkeep));
    return row;
}

// A wave is a few kinds of unit: each kind is written once, and "Order" names the kind of each unit in
// turn, so that five of the largest waves still save and load within a frame or two. A queued unit never
// fights: its size, not its squad, is its soldiers. A wave being fought is written as it stands: living
// holds the soldiers each of its units has left, and a unit with none is not written.
void AddWaveUnits(ConfigNode& node, const Invasion& wave, const std::vector<int32_t>& living) {
    std::vector<std::pair<const KRUnit*, int32_t>> kinds;
    std::vector<std::vector<float>> rows;
    std::string order;
    size_t index = 0;
    for (const auto& unit : wave.m_units) {
        if (unit == nullptr) {
            continue;
        }
        const bool asFought = index < living.size();
        const int32_t size = asFought ? living[index] : unit->Size;
        ++index;
        if (asFought && size < 1) {
            continue;
        }
        const std::pair<const KRUnit*, int32_t> key{unit.get(), size};
        size_t kind = std::find(kinds.begin(), kinds.end(), key) - kinds.begin();
        if (kind == kinds.size()) {
            std::vector<float> row = RecordNumbers(*unit, size);
            kind = 0;
            while (kind < kinds.size() &&
                   (rows[kind] != row || kinds[kind].first->m_typeName != unit->m_typeName)) {
                ++kind;
            }
            if (kind == kinds.size()) {
                kinds.push_back(key);
                rows.push_back(std::move(row));
            }
        }
        order += (order.empty() ? "" : " ") + std::to_string(kind);
    }
    ConfigNode& units = node.AddChild(Section("Units"));
    for (const auto& [kind, size] : kinds) {
        AddRecord(units, *kind, size);
    }
    node.AddChild(Value("Order", order));
}

const ConfigNode* FindSection(const std::vector<ConfigNode>& nodes, const char* name) {
    for (const ConfigNode& node : nodes) {
        if (node.m_name == name) {
            return &node;
        }
    }
    return nullptr;
}

// Reads the file's numbers into what a game can reach, and remembers the first that is not finite.
class NumberReader {
  public:
    float Read(const ConfigNode& node, const char* name, FileReach<float> reach) {
        float value = 0.0f;
        if (!FileFloat(node.GetChildValue(name), value) && m_bad.empty()) {
            m_bad = name;
        }
        return Within(value, reach);
    }
    // atoi's whole number; "nan" and "inf" are refused as they are for the floats.
    int32_t ReadInt(const ConfigNode& node, const char* name, FileReach<int32_t> reach) {
        const std::string& text = node.GetChildValue(name);
        if (!std::isfinite(std::strtod(text.c_str(), nullptr)) && m_bad.empty()) {
            m_bad = name;
        }
        return Within(FileInt(text), reach);
    }
    // The clock alone keeps a double's precision; a float range would cut a long campaign short.
    double ReadClock(const ConfigNode& node, const char* name) {
        const double value = std::strtod(node.GetChildValue(name).c_str(), nullptr);
        if (!std::isfinite(value)) {
            if (m_bad.empty()) {
                m_bad = name;
            }
            return 0.0;
        }
        return Within(value, kGameTimeReach);
    }
    void ReadMasteries(const ConfigNode& node, float (&values)[MASTERY_COUNT], FileReach<float> reach) {
        for (int i = 0; i < MASTERY_COUNT; ++i) {
            values[i] = Read(node, kMasteryNames[i], reach);
        }
    }
    void ReadUnit(const ConfigNode& node, KRUnit& unit) {
        unit.HP = Read(node, "HP", kUnitStatReach);
        unit.STR = Read(node, "STR", kUnitStatReach);
        unit.VIT = Read(node, "VIT", kUnitStatReach);
        unit.DEF = Read(node, "DEF", kUnitStatReach);
        unit.MoveSpd = Read(node, "MoveSpd", kUnitStatReach);
        unit.Range = ReadInt(node, "Range", kUnitRangeReach);
        unit.Accuracy = Read(node, "Accuracy", kUnitStatReach);
        unit.Cost = Read(node, "Cost", kUnitStatReach);
        unit.AttkSpd = Read(node, "AttkSpd", kUnitStatReach);
        unit.Evade = Read(node, "Evade", kUnitStatReach);
        unit.Energy = Read(node, "Energy", kUnitStatReach);
        unit.Force = Read(node, "Force", kUnitStatReach);
        unit.Slots = Read(node, "Slots", kUnitStatReach);
        for (int i = 0; i < UPKEEP_COUNT; ++i) {
            unit.m_upkeep[i] = Read(node, kUpkeepNames[i], kUnitStatReach);
        }
    }
    // The statistics, then what older files did not keep, where the record has it.
    void ReadRecord(const ConfigNode& node, KRUnit& unit) {
        ReadUnit(node, unit);
        if (node.FindChild("TypeName") != nullptr) {
            unit.m_typeName = node.GetChildValue("TypeName").substr(0, kMaxNameLength);
        }
        if (node.FindChild("BattleHP") != nullptr) {
            unit.m_battleHP = Read(node, "BattleHP", kUnitStatReach);
        }
        if (node.FindChild("UnitClass") != nullptr) {
            unit.m_unitClass = ReadInt(node, "UnitClass", kUnitClassReach);
        }
        if (node.FindChild("Damage") != nullptr) {
            unit.m_damage = Read(node, "Damage", kUnitStatReach);
        }
        if (node.FindChild("Size") != nullptr) {
            unit.Size = ReadInt(node, "Size", kSquadSizeReach);
            unit.m_soldierCount = static_cast<float>(unit.Size);
        }
    }
    // A record of Tech, an offer or a wave: its squad built anew from its size and battle HP, its cost
    // as stored, as older Tech records keep theirs.
    std::unique_ptr<KRUnit> ReadWholeRecord(const ConfigNode& node) {
        KRUnit working(node.m_name);
        working.m_typeName = node.m_name;
        ReadRecord(node, working);
        working.m_race = RaceFromName(node.m_name);
        auto whole = std::make_unique<KRUnit>(working);
        whole->Cost = working.Cost;
        return whole;
    }
    const std::string& Bad() const { return m_bad; }
    size_t Clamped() const { return m_clamped; }

  private:
    template <class T> T Within(T value, FileReach<T> reach) {
        const T within = reach.Clamp(value);
        m_clamped += within != value ? 1 : 0;
        return within;
    }

    std::string m_bad;
    size_t m_clamped = 0;
};

std::string Stamp(const std::string& text) {
    return text.substr(0, kMaxStampLength);
}

// The indices of "Order", each one of the wave's kinds; false when one is not.
bool ReadOrder(const std::string& text, size_t kinds, std::vector<size_t>& order) {
    const char* at = text.c_str();
    while (true) {
        while (*at == ' ' || *at == '\n' || *at == '\t' || *at == '\r') {
            ++at;
        }
        if (*at == '\0') {
            return true;
        }
        size_t kind = 0;
        const char* digits = at;
        while (*at >= '0' && *at <= '9' && kind < kinds) {
            kind = kind * 10 + static_cast<size_t>(*at - '0');
            ++at;
        }
        if (at == digits || kind >= kinds ||
            (*at != '\0' && *at != ' ' && *at != '\n' && *at != '\t' && *at != '\r') ||
            order.size() == kMaxArmyRecords) {
            return false;
        }
        order.push_back(kind);
    }
}

// One queued wave; empty when it reads, else why not.
std::string ReadWave(const ConfigNode& node, NumberReader& numbers, SavedWave& wave) {
    wave.Commander = node.GetChildValue("Commander").substr(0, kMaxNameLength);
    wave.Race = numbers.ReadInt(node, "Race", kInvaderRaceReach);
    wave.Countdown = numbers.Read(node, "Countdown", kWaveCountdownReach);
    wave.Alerted = numbers.ReadInt(node, "Alerted", {0, 1}) == 1;
    std::vector<std::shared_ptr<KRUnit>> kinds;
    if (const ConfigNode* units = node.FindChild("Units")) {
        if (units->m_children.size() > kMaxArmyRecords) {
            return FormatString("more than %zu units in a wave", kMaxArmyRecords);
        }
        for (const auto& record : units->m_children) {
            std::shared_ptr<KRUnit> unit = numbers.ReadWholeRecord(*record);
            unit->m_playerSide = false;
            unit->m_name = unit->m_typeName;
            kinds.push_back(std::move(unit));
        }
    }
    // Without an order, each record is one unit.
    if (node.FindChild("Order") == nullptr) {
        wave.Units = std::move(kinds);
        return {};
    }
    std::vector<size_t> order;
    if (!ReadOrder(node.GetChildValue("Order"), kinds.size(), order)) {
        return "a wave's order names a unit it does not hold";
    }
    for (size_t kind : order) {
        wave.Units.push_back(kinds[kind]);
    }
    return {};
}

} // namespace

int32_t LivingSoldiers(const KRUnit& unit) {
    return static_cast<int32_t>(std::count_if(unit.m_soldiers.begin(), unit.m_soldiers.end(),
                                              [](const KRMiniUnit& soldier) { return !soldier.m_dead; }));
}

ArmyConfig::ArmyConfig(const std::string& file, const std::string& type) : KRConfig(file, "ArmyData", type) {}

void WriteArmyTree(ArmyConfig& config) {
    const ArmyDataBlock& block = config.m_block;
    ConfigNode resource = Section("Resource");
    resource.AddChild(Value("Difficulty", Float(block.Difficulty)));
    for (int i = 0; i < RESOURCE_COUNT; ++i) {
        resource.AddChild(Value(kResourceNames[i], Float(block.resources[i])));
    }
    resource.AddChild(Value("GameTime", Double(block.GameTime)));
    resource.AddChild(Value("DateStamp", block.DateStamp));
    resource.AddChild(Value("TimeStamp", block.TimeStamp));
    resource.AddChild(Value("Land", Float(block.Land)));
    resource.AddChild(Value("Level", Int(block.Level)));
    resource.AddChild(Value("StrengthFactor", Float(block.StrengthFactor)));
    resource.AddChild(Value("InvasionBudget", Float(block.InvasionBudget)));
    config.m_nodes.push_back(std::move(resource));

    ConfigNode mastery = Section("Mastery");
    ConfigNode& current = mastery.AddChild(Section("Current"));
    current.AddChild(Value("Points", Int(block.Points)));
    AddMasteryValues(current, block.Current);
    AddMasteryValues(mastery.AddChild(Section("Mod")), block.Mod);
    AddMasteryValues(mastery.AddChild(Section("NextMod")), block.NextMod);
    config.m_nodes.push_back(std::move(mastery));

    ConfigNode tech = Section("Tech");
    for (const KRUnit* unit : config.m_writeTech) {
        AddRecord(tech, *unit, LivingSoldiers(*unit));
    }
    config.m_nodes.push_back(std::move(tech));

    ConfigNode units = Section("Unit");
    for (size_t i = 0; i < config.m_writeUnits.size(); ++i) {
        const KRUnit& unit = *config.m_writeUnits[i];
        // A squad wiped out in the battle being fought is gone, as the battle's end would have it.
        if (LivingSoldiers(unit) == 0) {
            continue;
        }
        const bool placed = i < config.m_writePlaced.size() && config.m_writePlaced[i];
        // Its home cell: in a battle it may stand anywhere.
        const plat::Vector3& cell = placed ? unit.m_homePos : unit.m_pos;
        ConfigNode& node = units.AddChild(Section(RaceToName(unit.m_race).c_str()));
        node.AddChild(Value("Size", Int(LivingSoldiers(unit))));
        node.AddChild(Value("Visible", Int(unit.m_sprite.m_visible ? 1 : 0)));
        node.AddChild(Value("MapX", Float(cell.x)));
        node.AddChild(Value("MapY", Float(cell.y)));
        node.AddChild(Value("MapZ", Float(cell.z)));
        AddUnitValues(node, unit);
        AddUnitIdentity(node, unit);
        node.AddChild(Value("Placed", Int(placed ? 1 : 0)));
    }
    config.m_nodes.push_back(std::move(units));

    ConfigNode waves = Section("Waves");
    for (const Invasion* wave : config.m_writeWaves) {
        ConfigNode& node = waves.AddChild(Section("Wave"));
        // A battle saved while it is fought is fought again as soon as the game is loaded, however it
        // began: from the War tab its wave may still have had minutes to come.
        const bool fought = wave->m_battleStarted;
        // Hurried on the save screen, a wave can be far past due; any time past due is fought alike.
        const float countdown = kWaveCountdownReach.Clamp(wave->m_countdown);
        node.AddChild(Value("Commander", wave->m_commanderName));
        node.AddChild(Value("Race", Int(wave->m_race)));
        node.AddChild(Value("Countdown", Float(fought ? std::min(countdown, 0.0f) : countdown)));
        node.AddChild(Value("Alerted", Int((fought || !wave->m_alertPending) ? 1 : 0)));
        AddWaveUnits(node, *wave, fought ? config.m_writeFoughtLiving : std::vector<int32_t>());
    }
    config.m_nodes.push_back(std::move(waves));

    ConfigNode merchants = Section("Merchants");
    merchants.AddChild(Value("Countdown", Float(block.MerchantCountdown)));
    ConfigNode& offers = merchants.AddChild(Section("Offers"));
    for (const auto& [unit, timeLeft] : config.m_writeOffers) {
        AddRecord(offers, *unit, LivingSoldiers(*unit)).AddChild(Value("TimeLeft", Float(timeLeft)));
    }
    config.m_nodes.push_back(std::move(merchants));
}

std::unique_ptr<KRConfig> ArmyConfig::CreateTyped() const {
    auto typed = std::make_unique<ArmyConfig>(static_cast<const KRConfig&>(*this));
    ArmyDataBlock& block = typed->m_block;
    NumberReader numbers;

    if (m_elementName != "ArmyData") {
        typed->m_damage = "no ArmyData root";
        return typed;
    }
    // Without a Resource section the stocks, clock and stamps stay 0 and empty.
    if (const ConfigNode* resource = FindSection(m_nodes, "Resource")) {
        block.Difficulty = numbers.Read(*resource, "Difficulty", kDifficultyReach);
        for (int i = 0; i < RESOURCE_COUNT; ++i) {
            block.resources[i] = numbers.Read(*resource, kResourceNames[i], kStockReach);
        }
        block.GameTime = numbers.ReadClock(*resource, "GameTime");
        block.DateStamp = Stamp(resource->GetChildValue("DateStamp"));
        block.TimeStamp = Stamp(resource->GetChildValue("TimeStamp"));
        if (resource->FindChild("Land") != nullptr) {
            block.Land = numbers.Read(*resource, "Land", kLandReach);
        }
        if (resource->FindChild("Level") != nullptr) {
            block.Level = numbers.ReadInt(*resource, "Level", kLevelReach);
        }
        if (resource->FindChild("StrengthFactor") != nullptr) {
            block.StrengthFactor = numbers.Read(*resource, "StrengthFactor", kStrengthReach);
        }
        if (resource->FindChild("InvasionBudget") != nullptr) {
            block.InvasionBudget =
                numbers.Read(*resource, "InvasionBudget", InvasionBudgetReach(block.StrengthFactor));
        }
    }

    if (const ConfigNode* mastery = FindSection(m_nodes, "Mastery")) {
        if (const ConfigNode* current = mastery->FindChild("Current")) {
            block.Points = numbers.ReadInt(*current, "Points", kMasteryPointsReach);
            numbers.ReadMasteries(*current, block.Current, kMasteryLevelReach);
        }
        if (const ConfigNode* mod = mastery->FindChild("Mod")) {
            numbers.ReadMasteries(*mod, block.Mod, kMasteryValueReach);
        }
        if (const ConfigNode* next = mastery->FindChild("NextMod")) {
            numbers.ReadMasteries(*next, block.NextMod, kMasteryValueReach);
        }
    }

    const ConfigNode* tech = FindSection(m_nodes, "Tech");
    const ConfigNode* units = FindSection(m_nodes, "Unit");
    if ((tech != nullptr && tech->m_children.size() > kMaxArmyRecords) ||
        (units != nullptr && units->m_children.size() > kMaxArmyRecords)) {
        typed->m_damage = FormatString("more than %zu units in a roster", kMaxArmyRecords);
        return typed;
    }
    if (tech != nullptr) {
        for (const auto& node : tech->m_children) {
            // Older records keep the cost they were read with and the one soldier of a new unit.
            if (node->FindChild("Size") != nullptr) {
                block.Tech.push_back(numbers.ReadWholeRecord(*node));
                continue;
            }
            auto unit = std::make_unique<KRUnit>(node->m_name);
            unit->m_typeName = node->m_name;
            numbers.ReadRecord(*node, *unit);
            unit->m_race = RaceFromName(node->m_name);
            block.Tech.push_back(std::move(unit));
        }
    }
    if (units != nullptr) {
        for (const auto& node : units->m_children) {
            KRUnit working(node->m_name);
            numbers.ReadInt(*node, "Visible", {0, 1}); // read, and of no further use
            working.m_typeName = node->m_name;
            working.Size = numbers.ReadInt(*node, "Size", kSquadSizeReach);
            working.m_soldierCount = static_cast<float>(working.Size);
            working.m_pos = {numbers.Read(*node, "MapX", kUnitPositionReach),
                             numbers.Read(*node, "MapY", kUnitPositionReach),
                             numbers.Read(*node, "MapZ", kUnitPositionReach)};
            numbers.ReadRecord(*node, working);
            working.m_race = RaceFromName(node->m_name);
            // Older files put a unit on the map when neither its column nor its row is 0.
            block.UnitPlaced.push_back(node->FindChild("Placed") != nullptr
                                           ? numbers.ReadInt(*node, "Placed", {0, 1}) == 1
                                           : working.m_pos.x != 0.0f && working.m_pos.z != 0.0f);
            block.UnitDamageKept.push_back(node->FindChild("Damage") != nullptr);
            block.Unit.push_back(std::make_unique<KRUnit>(working));
        }
    }
    if (const ConfigNode* waves = FindSection(m_nodes, "Waves")) {
        if (waves->m_children.size() > kFullInvasionQueue) {
            typed->m_damage = FormatString("more than %zu waves", kFullInvasionQueue);
            return typed;
        }
        for (const auto& node : waves->m_children) {
            if (std::string damage = ReadWave(*node, numbers, block.Waves.emplace_back()); !damage.empty()) {
                typed->m_damage = damage;
                return typed;
            }
        }
    }
    if (const ConfigNode* merchants = FindSection(m_nodes, "Merchants")) {
        block.HasMerchants = true;
        block.MerchantCountdown = numbers.Read(*merchants, "Countdown", kMerchantCountdownReach);
        if (const ConfigNode* offers = merchants->FindChild("Offers")) {
            if (offers->m_children.size() > kMaxArmyRecords) {
                typed->m_damage = FormatString("more than %zu offers", kMaxArmyRecords);
                return typed;
            }
            for (const auto& node : offers->m_children) {
                block.Offers.push_back(
                    {numbers.ReadWholeRecord(*node), numbers.Read(*node, "TimeLeft", kOfferTimeReach)});
            }
        }
    }
    if (!numbers.Bad().empty()) {
        typed->m_damage = "the number of " + numbers.Bad() + " is not finite";
    }
    typed->m_clampedNumbers = numbers.Clamped();
    return typed;
}

std::unique_ptr<ArmyConfig> ReadArmyFile(const std::string& file, bool useCache) {
    KRConfig read = ReadConfig(file);
    std::unique_ptr<ArmyConfig> army;
    if (read.m_fileName != kConfigErrorFile) {
        army =
            useCache ? TypedConfig<ArmyConfig>(read) : ConfigCast<ArmyConfig>(ArmyConfig(read).CreateTyped());
    }
    if (!army || !army->m_damage.empty()) {
        LogLine("Fail to load ArmyData from " + file + (army ? ": " + army->m_damage : std::string()));
        return nullptr;
    }
    if (army->m_clampedNumbers > 0) {
        LogLine(FormatString("%zu numbers of ", army->m_clampedNumbers) + file +
                " lay past what a game reaches and were brought within it");
    }
    return army;
}
