#include "platform/objectstore/PredicateCompiler.hpp"

#include <cctype>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/objectstore/ObjectStoreError.hpp"

namespace platform::objectstore {
namespace {

using Kind = ObjectUsageError::Kind;

// Above this many elements an "in" list is bound as one JSON text instead of one
// parameter per element, to stay far below SQLite's parameter limit.
constexpr std::size_t kMaxInlineListElements = 500;

enum class TokenType { identifier, argument, symbol, end };

struct Token {
    TokenType type = TokenType::end;
    std::string_view text;
    std::size_t position = 0;
};

bool equalsKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (std::toupper(static_cast<unsigned char>(word[index])) != keyword[index]) return false;
    }
    return true;
}

bool isKeyword(std::string_view word) {
    for (std::string_view keyword : {"AND", "OR", "BETWEEN", "BEGINSWITH", "IN", "TRUE", "FALSE"}) {
        if (equalsKeyword(word, keyword)) return true;
    }
    return false;
}

// The comparison family a property type takes part in; integers and doubles
// compare with each other.
enum class Family { boolean, number, string, date, data, list };

Family familyOf(const Property& property) {
    if (property.isList()) return Family::list;
    switch (property.type()) {
        case PropertyType::boolean:
            return Family::boolean;
        case PropertyType::integer:
        case PropertyType::real:
            return Family::number;
        case PropertyType::string:
            return Family::string;
        case PropertyType::date:
            return Family::date;
        case PropertyType::data:
            return Family::data;
    }
    return Family::data;
}

std::optional<Family> familyOf(const PropertyValue& value) {
    switch (value.kind()) {
        case PropertyValue::Kind::boolean:
            return Family::boolean;
        case PropertyValue::Kind::integer:
        case PropertyValue::Kind::real:
            return Family::number;
        case PropertyValue::Kind::string:
            return Family::string;
        case PropertyValue::Kind::date:
            return Family::date;
        case PropertyValue::Kind::data:
            return Family::data;
        case PropertyValue::Kind::integerList:
        case PropertyValue::Kind::stringList:
            return Family::list;
        case PropertyValue::Kind::null:
            return std::nullopt;
    }
    return std::nullopt;
}

class Compiler {
public:
    Compiler(const ObjectSchema& schema, std::string_view text, const std::vector<PropertyValue>& arguments)
        : schema_(schema), text_(text), arguments_(arguments) {
        advance();
    }

    SqlCondition compile() {
        std::string sql = parseOr();
        if (current_.type != TokenType::end)
            fail(Kind::predicateSyntax, "unexpected \"" + std::string(current_.text) + "\"");
        if (nextArgument_ != arguments_.size()) {
            fail(Kind::predicateArguments, std::to_string(arguments_.size()) + " arguments for " +
                                               std::to_string(nextArgument_) + " placeholders");
        }
        return SqlCondition{std::move(sql), std::move(bindings_)};
    }

private:
    // Tokens -------------------------------------------------------------------
    void advance() {
        while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) ++position_;
        current_ = Token{TokenType::end, {}, position_};
        if (position_ >= text_.size()) return;
        char c = text_[position_];
        std::size_t start = position_;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (position_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[position_])) || text_[position_] == '_'))
                ++position_;
            current_ = Token{TokenType::identifier, text_.substr(start, position_ - start), start};
            return;
        }
        if (text_.substr(position_, 2) == "%@") {
            position_ += 2;
            current_ = Token{TokenType::argument, text_.substr(start, 2), start};
            return;
        }
        for (std::string_view symbol : {"==", "!=", "<>", ">=", "=>", "<=", "=<", "&&", "||"}) {
            if (text_.substr(position_, 2) == symbol) {
                position_ += 2;
                current_ = Token{TokenType::symbol, symbol, start};
                return;
            }
        }
        if (std::string_view("=<>(){},").find(c) != std::string_view::npos) {
            ++position_;
            current_ = Token{TokenType::symbol, text_.substr(start, 1), start};
            return;
        }
        fail(Kind::predicateSyntax, std::string("unexpected character '") + c + "'");
    }

    bool isSymbol(std::string_view symbol) const {
        return current_.type == TokenType::symbol && current_.text == symbol;
    }
    bool isWord(std::string_view keyword) const {
        return current_.type == TokenType::identifier && equalsKeyword(current_.text, keyword);
    }
    void expectSymbol(std::string_view symbol) {
        if (!isSymbol(symbol)) fail(Kind::predicateSyntax, "expected \"" + std::string(symbol) + "\"");
        advance();
    }

    [[noreturn]] void fail(Kind kind, const std::string& message) const {
        throw ObjectUsageError(kind, message + " at " + std::to_string(current_.position) + " in \"" +
                                         std::string(text_) + "\" (" + schema_.className() + ")");
    }

    // Grammar ------------------------------------------------------------------
    std::string parseOr() {
        std::string sql = parseAnd();
        while (isSymbol("||") || isWord("OR")) {
            advance();
            sql = "(" + sql + " OR " + parseAnd() + ")";
        }
        return sql;
    }

    std::string parseAnd() {
        std::string sql = parsePrimary();
        while (isSymbol("&&") || isWord("AND")) {
            advance();
            sql = "(" + sql + " AND " + parsePrimary() + ")";
        }
        return sql;
    }

    std::string parsePrimary() {
        if (isSymbol("(")) {
            advance();
            std::string sql = parseOr();
            expectSymbol(")");
            return sql;
        }
        const Property& property = parseProperty();
        std::string column = columnName(property.name());
        Family family = familyOf(property);
        if (isWord("BETWEEN")) {
            advance();
            if (family != Family::number && family != Family::date) unsupported(property, "BETWEEN");
            expectSymbol("{");
            takeArgument(property, family);
            expectSymbol(",");
            takeArgument(property, family);
            expectSymbol("}");
            return "(" + column + " BETWEEN ? AND ?)";
        }
        if (isWord("BEGINSWITH")) {
            advance();
            if (family != Family::string) unsupported(property, "BEGINSWITH");
            takeArgument(property, family);
            // Compared by substring, not LIKE: LIKE ignores case and treats % and _
            // in the argument as wildcards.
            bindings_.push_back(bindings_.back());
            return "(substr(" + column + ", 1, length(?)) = ?)";
        }
        if (isWord("IN")) {
            advance();
            return parseIn(property, column);
        }
        std::string_view op = parseOperator();
        bool equality = op == "==" || op == "!=";
        if (family == Family::list) unsupported(property, std::string(op));
        if (!equality && (family == Family::boolean || family == Family::data)) unsupported(property, std::string(op));
        std::string sqlOperator = op == "==" ? "IS" : op == "!=" ? "IS NOT" : std::string(op);
        // Right-hand side: a literal, another property or an argument.
        if (isWord("TRUE") || isWord("FALSE")) {
            if (family != Family::boolean || !equality) unsupported(property, "a boolean literal");
            std::string literal = isWord("TRUE") ? "1" : "0";
            advance();
            return "(" + column + " " + sqlOperator + " " + literal + ")";
        }
        if (current_.type == TokenType::identifier) {
            const Property& other = parseProperty();
            if (familyOf(other) != family) {
                fail(Kind::typeMismatch, "cannot compare " + property.name() + " with " + other.name());
            }
            return "(" + column + " " + sqlOperator + " " + columnName(other.name()) + ")";
        }
        if (current_.type != TokenType::argument) fail(Kind::predicateSyntax, "expected a value");
        const PropertyValue& argument = takeArgument(property, family, equality);
        if (argument.isNull() && !equality) {
            fail(Kind::predicateArguments, "an absent value can only be compared with == or !=");
        }
        return "(" + column + " " + sqlOperator + " ?)";
    }

    std::string parseIn(const Property& property, const std::string& column) {
        if (current_.type != TokenType::argument) fail(Kind::predicateSyntax, "expected %@ after IN");
        const PropertyValue& list = nextArgumentValue();
        advance();
        std::vector<PropertyValue> elements;
        if (auto texts = list.getIf<std::vector<std::string>>(); texts && familyOf(property) == Family::string) {
            elements.assign(texts->begin(), texts->end());
        } else if (auto numbers = list.getIf<std::vector<std::int64_t>>();
                   numbers && familyOf(property) == Family::number) {
            elements.assign(numbers->begin(), numbers->end());
        } else {
            fail(Kind::predicateArguments, property.name() + " IN needs a list of " +
                                               (familyOf(property) == Family::string ? "strings" : "integers") +
                                               ", got " + PropertyValue::kindName(list.kind()));
        }
        if (elements.empty()) return "(0)";
        if (elements.size() > kMaxInlineListElements) {
            nlohmann::json json = nlohmann::json::array();
            for (const auto& element : elements) {
                if (auto text = element.getIf<std::string>()) json.push_back(*text);
                if (auto number = element.getIf<std::int64_t>()) json.push_back(*number);
            }
            bindings_.emplace_back(json.dump());
            return "(" + column + " IN (SELECT value FROM json_each(?)))";
        }
        std::string sql = "(" + column + " IN (";
        for (std::size_t index = 0; index < elements.size(); ++index) {
            sql += index == 0 ? "?" : ", ?";
            bindings_.push_back(std::move(elements[index]));
        }
        return sql + "))";
    }

    const Property& parseProperty() {
        if (current_.type != TokenType::identifier || isKeyword(current_.text)) {
            fail(Kind::predicateSyntax, "expected a property name");
        }
        const Property* property = schema_.property(current_.text);
        if (!property) fail(Kind::unknownProperty, std::string(current_.text));
        advance();
        return *property;
    }

    std::string_view parseOperator() {
        if (current_.type != TokenType::symbol) fail(Kind::predicateSyntax, "expected a comparison");
        std::string_view op = current_.text;
        if (op == "=") op = "==";
        if (op == "<>") op = "!=";
        if (op == "=>") op = ">=";
        if (op == "=<") op = "<=";
        for (std::string_view known : {"==", "!=", ">", ">=", "<", "<="}) {
            if (op == known) {
                advance();
                return known;
            }
        }
        fail(Kind::predicateSyntax, "expected a comparison");
    }

    const PropertyValue& nextArgumentValue() {
        if (nextArgument_ >= arguments_.size()) {
            fail(Kind::predicateArguments,
                 "more placeholders than the " + std::to_string(arguments_.size()) + " arguments given");
        }
        return arguments_[nextArgument_++];
    }

    const PropertyValue& takeArgument(const Property& property, Family family, bool absentAllowed = false) {
        if (current_.type != TokenType::argument) fail(Kind::predicateSyntax, "expected %@");
        const PropertyValue& argument = nextArgumentValue();
        auto argumentFamily = familyOf(argument);
        bool fits = argumentFamily ? *argumentFamily == family : absentAllowed;
        if (!fits) {
            fail(Kind::predicateArguments, property.name() + " is " + property.typeDescription() + ", argument " +
                                               std::to_string(nextArgument_) + " is " +
                                               PropertyValue::kindName(argument.kind()));
        }
        advance();
        bindings_.push_back(argument);
        return argument;
    }

    [[noreturn]] void unsupported(const Property& property, const std::string& what) const {
        fail(Kind::typeMismatch, property.typeDescription() + " " + property.name() + " does not support " + what);
    }

    const ObjectSchema& schema_;
    std::string_view text_;
    const std::vector<PropertyValue>& arguments_;
    std::size_t position_ = 0;
    Token current_;
    std::size_t nextArgument_ = 0;
    std::vector<PropertyValue> bindings_;
};

}  // namespace

SqlCondition compilePredicate(const ObjectSchema& schema, std::string_view text,
                              const std::vector<PropertyValue>& arguments) {
    return Compiler(schema, text, arguments).compile();
}

std::string columnName(std::string_view property) {
    std::string name;
    name.reserve(property.size() + 2);
    name.append(1, '"').append(property).append(1, '"');
    return name;
}

}  // namespace platform::objectstore
