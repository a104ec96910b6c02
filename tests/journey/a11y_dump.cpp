// Prints what the desktop's accessibility bus knows of the running program:
// one line per object, "<depth> <role>\t<name>\t<x> <y> <w> <h>\t<value>",
// screen coordinates, line breaks in names shown as "\n". The value is the
// text of a text box and "checked" or "unchecked" for a check box. Exits 1
// when no program is on the bus.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using Reference = std::pair<QString, QString>;  // bus name, object path

// Reads a D-Bus array of (string, object path) structures, the shape GetChildren returns, into
// (bus name, path) pairs in reply order; an empty array gives an empty vector.
std::vector<Reference> References(const QVariant& value) {
  std::vector<Reference> out;
  const QDBusArgument arg = value.value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> name >> path;
    arg.endStructure();
    out.emplace_back(name, path.path());
  }
  arg.endArray();
  return out;
}

// Keeps the connection to the accessibility bus; Print walks the tree depth-first from any node,
// using Children for the next level, and every query goes through Call.
class Walker {
 public:
  explicit Walker(QDBusConnection bus) : bus_(std::move(bus)) {}

  std::vector<Reference> Children(const Reference& node) {
    QDBusMessage reply = Call(node, "org.a11y.atspi.Accessible", "GetChildren", {});
    // An error reply, such as a timeout or an object that has gone, counts as having no children,
    // so the walk stops at that node instead of failing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return References(reply.arguments().first());
  }

  void Print(const Reference& node, int depth) {
    QDBusMessage role = Call(node, "org.a11y.atspi.Accessible", "GetRoleName", {});
    QDBusMessage name =
        Call(node, "org.freedesktop.DBus.Properties", "Get", {"org.a11y.atspi.Accessible", "Name"});
    // Argument 0 asks for screen coordinates, as the output format promises.
    QDBusMessage extents = Call(node, "org.a11y.atspi.Component", "GetExtents", {quint32(0)});
    // The box stays all zeros when the node has no Component interface or the call fails, so such
    // objects print "0 0 0 0".
    int box[4] = {0, 0, 0, 0};
    if (extents.type() == QDBusMessage::ReplyMessage && !extents.arguments().isEmpty()) {
      const QDBusArgument arg = extents.arguments().first().value<QDBusArgument>();
      arg.beginStructure();
      arg >> box[0] >> box[1] >> box[2] >> box[3];
      arg.endStructure();
    }
    const QString roleText = First(role).toString();
    // Properties.Get wraps the name in a variant inside the reply, so it is unwrapped twice;
    // escaping line breaks keeps each object on one output line, and a failed call yields an empty
    // name.
    const QString nameText = First(name).value<QDBusVariant>().variant().toString().replace("\n", "\\n");
    std::printf("%d %s\t%s\t%d %d %d %d\t%s\n", depth, qPrintable(roleText), qPrintable(nameText), box[0], box[1],
                box[2], box[3], qPrintable(Value(node, roleText)));
    // Children follow their parent at depth + 1, so the output is in pre-order.
    for (const Reference& child : Children(node)) Print(child, depth + 1);
  }

 private:
  QString Value(const Reference& node, const QString& role) {
    // Offsets 0 to -1 ask AT-SPI for the whole text.
    if (role == "text") return First(Call(node, "org.a11y.atspi.Text", "GetText", {0, -1})).toString();
    // Every other role prints an empty value.
    if (role != "check box") return {};
    // The state set's first word; bit 4 is "checked".
    const QDBusArgument states = First(Call(node, "org.a11y.atspi.Accessible", "GetState", {})).value<QDBusArgument>();
    // Stays 0 when the reply is missing or the array is empty, which prints "unchecked".
    quint32 low = 0;
    states.beginArray();
    if (!states.atEnd()) states >> low;
    // The remaining words are read and dropped so the array is fully consumed before endArray.
    while (!states.atEnd()) {
      quint32 rest;
      states >> rest;
    }
    states.endArray();
    return low & (1u << 4) ? "checked" : "unchecked";
  }

  // Returns an invalid QVariant on any failed or empty reply, whose conversions give empty
  // strings, so callers need no error checks.
  static QVariant First(const QDBusMessage& m) {
    return m.type() == QDBusMessage::ReplyMessage && !m.arguments().isEmpty() ? m.arguments().first() : QVariant();
  }

  QDBusMessage Call(const Reference& node, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(node.first, node.second, interface, method);
    message.setArguments(args);
    // Blocks for up to 5000 ms; a timeout comes back as an error message, which every caller
    // treats as no data.
    return bus_.call(message, QDBus::Block, 5000);
  }

  QDBusConnection bus_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Asks the session bus for the address of the separate accessibility bus.
  QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus");
  const QDBusReply<QString> address = launcher.call("GetAddress");
  if (!address.isValid()) {
    std::fprintf(stderr, "a11y_dump: no accessibility bus\n");
    // Exit code 2 keeps a missing bus apart from exit code 1, the empty bus.
    return 2;
  }
  Walker walker(QDBusConnection::connectToBus(address.value(), "a11y"));
  // The registry root's children are the programs on the bus; only the first is printed.
  const auto programs = walker.Children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
  if (programs.empty()) return 1;
  walker.Print(programs.front(), 0);
  return 0;
}
