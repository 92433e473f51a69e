/*
 * Builds argument lists for fuzzed D-Bus calls from a member's described signature. Fitting asks
 * Value for each in-argument in order. Misfitting starts from that list and then changes one
 * value's type, drops the last value, or appends random-typed values. Value chooses per type code
 * among small numbers, bounds and numbers from held_. Text and Path supply strings and object
 * paths; Path tries held, released and foreign objects before fixed paths under kRoot. The maker
 * keeps references to the library, the random source and held_, so these must outlive it.
 */
#include "tests/fuzz/argument_maker.h"

#include <QDBusObjectPath>
#include <cstdint>
#include <limits>

#include "tests/fuzz/bus_call.h"

namespace fuzz {

using automation::ArgInfo;
using automation::DispatchMember;
using automation::TypeCode;

ArgumentMaker::ArgumentMaker(const automation::TypeLibrary& library, Random& random, const HeldObjects& held,
                             PathPicker foreign)
    : library_(library), random_(random), held_(held), foreign_(std::move(foreign)) {}

QVariantList ArgumentMaker::Fitting(const DispatchMember& member) {
  QVariantList args;
  for (const ArgInfo& arg : member.args) {
    // Out-arguments are not sent by the caller, so only in-arguments are added, in signature
    // order.
    if (!arg.out) args << Value(arg);
  }
  return args;
}

QVariantList ArgumentMaker::Misfitting(const DispatchMember& member) {
  QVariantList args = Fitting(member);
  // The cases fall through. With an empty list, as for a member with no in-arguments, cases 0 and
  // 1 cannot apply, so every draw ends by appending 1 to 40 random values.
  switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
    case 0:
      if (!args.isEmpty()) {
        // The same position with a value of another D-Bus type.
        const auto at = std::uniform_int_distribution<qsizetype>(0, args.size() - 1)(random_);
        const QVariant before = args[at];
        // Redraws until the metatype differs. AnyTyped yields six distinct types, so the loop
        // ends; for example, an int before is redrawn whenever Long comes up.
        do args[at] = AnyTyped(); while (args[at].metaType() == before.metaType());
        break;
      }
      [[fallthrough]];
    case 1:
      if (!args.isEmpty()) {
        args.removeLast();
        break;
      }
      [[fallthrough]];
    default:
      for (int n = std::uniform_int_distribution<int>(1, 40)(random_); n > 0; --n) args << AnyTyped();
  }
  return args;
}

QVariant ArgumentMaker::AnyTyped() {
  static constexpr TypeCode kTypes[] = {TypeCode::Short, TypeCode::Long,   TypeCode::ULong,
                                        TypeCode::Double, TypeCode::String, TypeCode::Object};
  const ArgInfo arg{"x", kTypes[std::uniform_int_distribution<size_t>(0, std::size(kTypes) - 1)(random_)], "", false};
  return Value(arg);
}

QVariant ArgumentMaker::Value(const ArgInfo& arg) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  switch (arg.type) {
    case TypeCode::Short: {
      // small is listed three times among eight entries, so a small value in -2..16 is chosen in
      // at least three of eight draws.
      const int16_t small = static_cast<int16_t>(std::uniform_int_distribution<int>(-2, 16)(random_));
      return QVariant::fromValue<short>(Choose<int16_t>({small, small, small, 0, -1, INT16_MAX, INT16_MIN,
                                                         static_cast<int16_t>(random_())}));
    }
    case TypeCode::Enum:
      // Half the time, when the library knows the enum and it has entries, one of its declared
      // values is sent. Otherwise it falls into the Long case.
      if (const automation::EnumInfo* info = library_.FindEnum(arg.typeName); info && !info->entries.empty() && OneIn(2)) {
        const auto at = std::uniform_int_distribution<size_t>(0, info->entries.size() - 1)(random_);
        return QVariant::fromValue<int>(info->entries[at].value);
      }
      [[fallthrough]];
    case TypeCode::Long: {
      const int32_t small = std::uniform_int_distribution<int32_t>(-2, 16)(random_);
      return QVariant::fromValue<int>(Choose<int32_t>({small, small, small, 0, -1, kMax, kMin, 0x40000000, 1048576,
                                                       1048577, 65536, static_cast<int32_t>(random_()),
                                                       static_cast<int32_t>(held_.Number(random_))}));
    }
    case TypeCode::ULong: {
      const uint32_t small = std::uniform_int_distribution<uint32_t>(0, 16)(random_);
      // held_.Number is listed twice, which doubles its weight among the nine entries.
      return QVariant::fromValue<uint>(Choose<uint32_t>({small, small, small, 0, UINT32_MAX, 0x80000000u,
                                                         static_cast<uint32_t>(random_()), held_.Number(random_),
                                                         held_.Number(random_)}));
    }
    case TypeCode::Float:
    case TypeCode::Double: {
      const double inf = std::numeric_limits<double>::infinity();
      // Float shares these values. 3.5e38 lies beyond float's range, 1e-310 is a subnormal double,
      // and 2147483648.0 is one past the int32 maximum.
      return QVariant::fromValue<double>(Choose<double>(
          {0.0, -0.0, 1.0, -1.0, 0.5, 1e308, -1e308, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e-310,
           3.5e38, -3.5e38, 2147483648.0, std::uniform_real_distribution<double>(-1e6, 1e6)(random_)}));
    }
    case TypeCode::String:
      return QVariant::fromValue(Text());
    case TypeCode::Object:
      return QVariant::fromValue(QDBusObjectPath(Path()));
    case TypeCode::Void:
      break;
  }
  // Void, and any type code not listed above, is sent as int 0.
  return QVariant::fromValue<int>(0);
}

QString ArgumentMaker::Text() {
  switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
    case 0:
      return {};
    case 1:
      return Choose<QString>({QStringLiteral("VexoSrv.Application"), QStringLiteral("VexoSrv.Jack"),
                              QStringLiteral("vexosrv.codec.1"), QStringLiteral("VexoSrv.Nothing")});
    case 2:
      return Choose<QString>({QStringLiteral("JackSense2"), QStringLiteral("Software\\Brivanor"),
                              QStringLiteral("Software\\Brivanor\\VexoSrv"), QStringLiteral("..\\..\\..\\x"),
                              QStringLiteral("\\"), QStringLiteral("\\\\\\"), QStringLiteral("a/../../b")});
    case 3:
      return QStringLiteral("%s%n%x%d'\";--");
    case 4:
      return QString::fromUtf8("\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e\xef\xbf\xbd");
    case 5:
      return QStringLiteral("\x01\x1b[31m\r\n\t\x7f");
    case 6:
      // Lengths 4096 and 4097 sit on either side of a 4096-character boundary.
      return QString(4096, QLatin1Char('a'));
    case 7:
      return QString(4097, QLatin1Char('b'));
    case 8:
      // A long text now and then; a megabyte rarely, since each one crosses the bus whole.
      return QString(OneIn(50) ? (1 << 20) : (1 << 16), QLatin1Char('c'));
    default: {
      QString text;
      for (int n = std::uniform_int_distribution<int>(1, 40)(random_); n > 0; --n) {
        // Only printable ASCII, from 0x20 to 0x7e.
        text += QChar(std::uniform_int_distribution<int>(0x20, 0x7e)(random_));
      }
      return text;
    }
  }
}

QString ArgumentMaker::Path() {
  // Each value has one chance in ten. "/" takes two of them and held objects three. When nothing
  // is held, it falls to a released path, then a foreign one, then the fixed list.
  switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
    case 0:
    case 1:
      return QStringLiteral("/");  // the null object
    case 2:
    case 3:
    case 4:
      if (const HeldObject* own = held_.Pick(random_)) return own->path;
      [[fallthrough]];
    case 5:
      if (const QString released = held_.ReleasedPath(random_); !released.isEmpty()) return released;
      [[fallthrough]];
    case 6:
    case 7:
      if (const QString other = foreign_(); !other.isEmpty()) return other;
      [[fallthrough]];
    default:
      // The fixed list includes the uint32 maximum, a twenty-digit number that no 64-bit integer
      // holds, and a path outside the server's tree.
      return Choose<QString>({kRoot, kRoot + QStringLiteral("/Application"), kRoot + QStringLiteral("/obj"),
                              kRoot + QStringLiteral("/obj/0"), kRoot + QStringLiteral("/obj/4294967295"),
                              kRoot + QStringLiteral("/obj/99999999999999999999"),
                              kRoot + QStringLiteral("/Application/x"), QStringLiteral("/org/freedesktop/DBus")});
  }
}

}  // namespace fuzz
