// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#include "Sample/Sample_library.h"

#include <array>
#include <string_view>
#include <utility>

#include "automation/forwarding_sink.h"
#include "automation/automation_library.h"
#include "Sample/Sample_dispatch.h"
#include "Sample/Sample_enums.h"
#include "Sample/Sample_forwarders.h"
#include "Sample/Sample_status.h"

namespace sample {

namespace {

constexpr std::array<automation::InterfaceXml, 6> kIntrospection{{
    {"ClassFactory", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample.ClassFactory">
    <method name="CreateInstance">
      <arg name="progid" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="object" type="o" direction="out"/>
    </method>
    <method name="GetActiveObject">
      <arg name="progid" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="object" type="o" direction="out"/>
    </method>
    <method name="AddRef">
      <arg name="object" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Release">
      <arg name="object" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
  </interface>
</node>
)xml"},
    {"IConnectionPoint", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample.IConnectionPoint">
    <method name="Advise">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="result" type="u" direction="out"/>
    </method>
    <method name="Unadvise">
      <arg name="cookie" type="u" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
  </interface>
</node>
)xml"},
    {"IEnumVariant", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample.IEnumVariant">
    <method name="Next">
      <arg name="celt" type="u" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="item" type="o" direction="out"/>
      <arg name="celtFetched" type="u" direction="out"/>
    </method>
    <method name="Skip">
      <arg name="celt" type="u" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Reset">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Clone">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="ppEnum" type="o" direction="out"/>
    </method>
  </interface>
</node>
)xml"},
    {"IWidget", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample.IWidget">
    <method name="get_Color">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="i" direction="out"/>
    </method>
    <method name="put_Color">
      <arg name="value" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="get_Name">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="s" direction="out"/>
    </method>
    <method name="put_Name">
      <arg name="value" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Resize">
      <arg name="width" type="n" direction="in"/>
      <arg name="scale" type="d" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="result" type="d" direction="out"/>
    </method>
    <method name="GetBounds">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="left" type="i" direction="out"/>
      <arg name="right" type="u" direction="out"/>
      <arg name="label" type="s" direction="out"/>
    </method>
    <method name="get_Level">
      <arg name="channel" type="n" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="i" direction="out"/>
    </method>
    <method name="put_Level">
      <arg name="channel" type="n" direction="in"/>
      <arg name="value" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="get_Parent">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="o" direction="out"/>
    </method>
    <method name="Attach">
      <arg name="other" type="o" direction="in"/>
      <arg name="anything" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Poke">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Walk">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="walker" type="o" direction="out"/>
    </method>
    <method name="get_Hint">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="s" direction="out"/>
    </method>
    <method name="get_Quiet">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="i" direction="out"/>
    </method>
    <method name="Break">
      <arg name="how" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Tune">
      <arg name="step" type="n" direction="in"/>
      <arg name="label" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="get_Volume">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="i" direction="out"/>
    </method>
    <method name="put_Volume">
      <arg name="value" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="put_Balance">
      <arg name="value" type="n" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
  </interface>
</node>
)xml"},
    {"IWidgets", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample.IWidgets">
    <method name="Item">
      <arg name="Index" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="result" type="o" direction="out"/>
    </method>
    <method name="Add">
      <arg name="item" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="get_Count">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="i" direction="out"/>
    </method>
    <method name="Remove">
      <arg name="Index" type="i" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="get__NewEnum">
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="value" type="o" direction="out"/>
    </method>
  </interface>
</node>
)xml"},
    {"_ISampleEvents", R"xml(<!-- generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit -->
<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="com.example.Sample._ISampleEvents">
    <signal name="Changed">
      <arg name="index" type="n"/>
      <arg name="shade" type="i"/>
    </signal>
    <signal name="Note">
      <arg name="text" type="s"/>
    </signal>
  </interface>
</node>
)xml"},
}};

constexpr std::array<const automation::TypeLibrary*, 1> kImports{{&::automation::kTypeLibrary}};

automation::Ref<automation::IDispatch> MakeSink(std::string_view eventsInterface,
                                              automation::EventForward forward) {
  if (eventsInterface == _ISampleEvents::kInterfaceName) {
    return automation::MakeRef<automation::ForwardingSink<_ISampleEventsForwarder>>(std::move(forward));
  }
  return {};
}

}  // namespace

constexpr automation::TypeLibrary kTypeLibrary{
    .name = "Sample",
    .version = "2.1",
    .busName = kBusName,
    .rootPath = kRootPath,
    .interfacePrefix = kDbusPrefix,
    .tables = &AllDispatchTables,
    .classes = &AllClasses,
    .enums = kEnums,
    .statuses = kStatusTable,
    .introspection = kIntrospection,
    .imports = kImports,
    .makeSink = &MakeSink,
};

}  // namespace sample
