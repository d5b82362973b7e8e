<?xml version="1.0" encoding="UTF-8"?>
<!--
  The HTML report of the design program, made from its report data file MerovanReporting.xml.
  Every value is an attribute and is written as text (escaped by the serialiser). Descriptions are
  HTML that the report data writer composed from escaped model text with its own anchors, line
  breaks and headings; they are the only markup copied as it stands.

  The page is meant to be read and printed: every heading and every coded value is in words (the
  tables of labels and of values below; a name they lack is shown as it stands), values that say
  nothing (empty, or only the separators and the unit around a missing value) are left out, each
  entry of a list is a small table of its own (so that no table grows wider than the page however
  many values an entry has), and the details of an entry (mode declarations, trigger elements,
  compu scales) follow it as tables of their own.

  The data file is flat: a runnable has one row per trigger and per access, a data element one
  row per compu scale of its type. The rows of one element are shown together: the element once,
  then its triggers and accesses as sentences, its compu scales as one table.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:l="urn:merovan:report-labels"
                exclude-result-prefixes="l">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <!-- Words for the names of the report data: lists, entries and values. -->
  <l:labels>
    <l:label name="PortPrototypes">Ports</l:label>
    <l:label name="PortPrototype">Port</l:label>
    <l:label name="ExclusiveAreas">Exclusive Areas</l:label>
    <l:label name="ExclusiveArea">Exclusive Area</l:label>
    <l:label name="InterRunnableVariables">Inter-Runnable Variables</l:label>
    <l:label name="InterRunnableVarible">Inter-Runnable Variable</l:label>
    <l:label name="RunnableEntities">Runnables</l:label>
    <l:label name="RunnableEntity">Runnable</l:label>
    <l:label name="CalibrationParameters">Calibration Parameters</l:label>
    <l:label name="CalibrationParameter">Calibration Parameter</l:label>
    <l:label name="ChildSWCs">Component Prototypes</l:label>
    <l:label name="ChildSWC">Component Prototype</l:label>
    <l:label name="DelegationPorts">Delegation Ports</l:label>
    <l:label name="DelegationPort">Delegation Port</l:label>
    <l:label name="DataElements">Data Elements</l:label>
    <l:label name="DataElement">Data Element</l:label>
    <l:label name="ModeDeclGroupPt">Mode Declaration</l:label>
    <l:label name="TriggerElement">Trigger</l:label>
    <l:label name="SWCTName">Name</l:label>
    <l:label name="SWCPTName">Component prototype</l:label>
    <l:label name="ECUProject">ECU project</l:label>
    <l:label name="FullQualifiedName">Qualified name</l:label>
    <l:label name="SWCTRealization">Kind</l:label>
    <l:label name="isInCompositionContext">In a composition</l:label>
    <l:label name="Name">Name</l:label>
    <l:label name="ECUComp">ECU composition</l:label>
    <l:label name="NumAppComponents">Application components</l:label>
    <l:label name="NumSrvComponents">Service components</l:label>
    <l:label name="NumApplicationPorts">Application ports</l:label>
    <l:label name="NumServicePorts">Service ports</l:label>
    <l:label name="NumExclusiveAreas">Exclusive areas</l:label>
    <l:label name="NumIRVs">Inter-runnable variables</l:label>
    <l:label name="NumCalibParams">Calibration parameters</l:label>
    <l:label name="NumREs">Runnables</l:label>
    <l:label name="NumGeneralREs">General runnables</l:label>
    <l:label name="NumServerREs">Server runnables</l:label>
    <l:label name="NumReceiverPorts">Receiver ports</l:label>
    <l:label name="NumSenderPorts">Sender ports</l:label>
    <l:label name="NumClientPorts">Client ports</l:label>
    <l:label name="NumServerPorts">Server ports</l:label>
    <l:label name="NumModeRPorts">Mode receiver ports</l:label>
    <l:label name="NumModePPorts">Mode provider ports</l:label>
    <l:label name="NumCalibRPorts">Calibration receiver ports</l:label>
    <l:label name="NumCalibPPorts">Calibration provider ports</l:label>
    <l:label name="NumPRPorts">Provided/required ports</l:label>
    <l:label name="NumTriggerRPorts">Trigger receiver ports</l:label>
    <l:label name="NumTriggerPPorts">Trigger provider ports</l:label>
    <l:label name="NumTriggerPRPorts">Trigger provided/required ports</l:label>
    <l:label name="NumDlgPorts">Delegation connectors</l:label>
    <l:label name="NumDlgReceiverPorts">Receiver delegation connectors</l:label>
    <l:label name="NumDlgSenderPorts">Sender delegation connectors</l:label>
    <l:label name="NumDlgClientPorts">Client delegation connectors</l:label>
    <l:label name="NumDlgServerPorts">Server delegation connectors</l:label>
    <l:label name="NumDlgModeRPorts">Mode receiver delegation connectors</l:label>
    <l:label name="NumDlgModePPorts">Mode provider delegation connectors</l:label>
    <l:label name="NumDlgCalibRPorts">Calibration receiver delegation connectors</l:label>
    <l:label name="NumDlgCalibPPorts">Calibration provider delegation connectors</l:label>
    <l:label name="NumDlgPRPorts">Provided/required delegation connectors</l:label>
    <l:label name="NumDlgTriggerRPorts">Trigger receiver delegation connectors</l:label>
    <l:label name="NumDlgTriggerPPorts">Trigger provider delegation connectors</l:label>
    <l:label name="NumDlgTriggerPRPorts">Trigger provided/required delegation connectors</l:label>
    <l:label name="ECUCompNumDlgPorts">Delegation connectors</l:label>
    <l:label name="ECUCompNumDlgRecPorts">Receiver delegation connectors</l:label>
    <l:label name="ECUCompNumDlgSenderPorts">Sender delegation connectors</l:label>
    <l:label name="ECUCompNumDlgClientPorts">Client delegation connectors</l:label>
    <l:label name="ECUCompNumDlgServerPorts">Server delegation connectors</l:label>
    <l:label name="ECUCompNumDlgPRPorts">Provided/required delegation connectors</l:label>
    <l:label name="ECUCompNumDlgTriggerRPorts">Trigger receiver delegation connectors</l:label>
    <l:label name="ECUCompNumDlgTriggerPPorts">Trigger provider delegation connectors</l:label>
    <l:label name="ECUCompNumDlgTriggerPRPorts">Trigger provided/required delegation connectors</l:label>
    <l:label name="PPTShortName">Port</l:label>
    <l:label name="PPTFullName">Qualified name</l:label>
    <l:label name="PPTType">Kind</l:label>
    <l:label name="PPTDirection">Direction</l:label>
    <l:label name="TypeDescription">Interface kind</l:label>
    <l:label name="PIShortName">Port interface</l:label>
    <l:label name="IsServicePort">Service port</l:label>
    <l:label name="BSWModule">Basic software module</l:label>
    <l:label name="PPTUseIndirectApi">Indirect API</l:label>
    <l:label name="PPTEnableApiUsageByAddress">API usage by address</l:label>
    <l:label name="IsDelgPort">Delegation port</l:label>
    <l:label name="ConnectedPort">Connected port</l:label>
    <l:label name="ConnectedCompPT">Connected component prototype</l:label>
    <l:label name="ConnectedCompType">Connected component type</l:label>
    <l:label name="ConnectedCompFullName">Connected component</l:label>
    <l:label name="IsInitial">Initial mode</l:label>
    <l:label name="MDGPTName">Mode group</l:label>
    <l:label name="SwImplPolicy">Implementation policy</l:label>
    <l:label name="Type">Kind</l:label>
    <l:label name="NumTriggers">Triggers</l:label>
    <l:label name="NumEAs">Exclusive areas</l:label>
    <l:label name="NumIRVars">Inter-runnable variables</l:label>
    <l:label name="NumPortAccs">Port accesses</l:label>
    <l:label name="TrgType">Trigger</l:label>
    <l:label name="TrgText">Triggered</l:label>
    <l:label name="TrgDescrName">Trigger source</l:label>
    <l:label name="PtAccName">Port access</l:label>
    <l:label name="PtAccPPTName">Accessed port</l:label>
    <l:label name="PtAccAccessMode">Port access mode</l:label>
    <l:label name="IPtAccDisplayText">Port access</l:label>
    <l:label name="IrvAccName">Variable access</l:label>
    <l:label name="IrvAccAccessMode">Variable access mode</l:label>
    <l:label name="IrvAccText">Variable access</l:label>
    <l:label name="ExAccName">Exclusive area access</l:label>
    <l:label name="ExAccAccessMode">Exclusive area access mode</l:label>
    <l:label name="ExAccText">Exclusive area access</l:label>
    <l:label name="DataType">Data type</l:label>
    <l:label name="DTName">Data type</l:label>
    <l:label name="DTAbstrLvl">Type level</l:label>
    <l:label name="DTOccurr">Occurrence</l:label>
    <l:label name="DataTypePrim">Primitive</l:label>
    <l:label name="DataTypePrimitive">Primitive</l:label>
    <l:label name="DTPrimitive">Primitive</l:label>
    <l:label name="DTBaseType">Base type</l:label>
    <l:label name="DTRange">Range</l:label>
    <l:label name="DTString">Text</l:label>
    <l:label name="DTTypeRef">Type reference</l:label>
    <l:label name="Range">Range</l:label>
    <l:label name="PhysicalRange">Physical range</l:label>
    <l:label name="Scaling">Scaling</l:label>
    <l:label name="ScalingRange">Scaling range</l:label>
    <l:label name="CompuM">Compu method</l:label>
    <l:label name="CompuMCategory">Compu method category</l:label>
    <l:label name="CalibAccess">Calibration access</l:label>
    <l:label name="CalibAcc">Calibration access</l:label>
    <l:label name="InitVal">Initial value</l:label>
    <l:label name="InvalidVal">Invalid value</l:label>
    <l:label name="Communication">Communication</l:label>
    <l:label name="SwAddrMethod">Memory section</l:label>
    <l:label name="Scope">Scope</l:label>
    <l:label name="QueueLength">Queue length</l:label>
    <l:label name="AliveTimeouts">Alive timeout</l:label>
    <l:label name="HandleNeverRec">Handle never received</l:label>
    <l:label name="EnableUpdate">Enable update</l:label>
    <l:label name="TxAcknowledge">Transmission acknowledgement</l:label>
    <l:label name="EndToEndProt">End-to-end protection</l:label>
    <l:label name="Realization">Kind</l:label>
    <l:label name="SWCPTFullName">Component prototype</l:label>
    <l:label name="SWCPTPort">Component prototype port</l:label>
    <l:label name="SWCTypeName">Component type</l:label>
    <l:label name="CompositionFullName">Composition</l:label>
    <l:label name="TypeDesr">Kind</l:label>
    <l:label name="DEName">Data element</l:label>
    <l:label name="RecElem">Record element</l:label>
    <l:label name="Signal">Signal</l:label>
    <l:label name="SigGrp">Signal group</l:label>
    <l:label name="PDU">PDU</l:label>
    <l:label name="Frame">Frame</l:label>
    <l:label name="Channel">Channel</l:label>
    <l:label name="CountOfCompScl">Compu scales</l:label>
    <l:label name="DEPTRange">Data element range</l:label>
    <l:label name="ArrayDT">Array element type</l:label>
    <l:label name="ArrayDTPrim">Array element primitive</l:label>
    <l:label name="ArrayNumElem">Array elements</l:label>
    <l:label name="ArrayDTAbstrLvl">Array element type level</l:label>
    <l:label name="RxFilter">Reception filter</l:label>
    <l:label name="InAxX">Input axis X</l:label>
    <l:label name="InAxY">Input axis Y</l:label>
    <l:label name="InAxZ">Input axis Z</l:label>
    <l:label name="ValAxDT">Value axis data type</l:label>
    <l:label name="InVarType">Input variable type</l:label>
    <l:label name="MinAxPts">Minimum axis points</l:label>
    <l:label name="MaxAxPts">Maximum axis points</l:label>
    <l:label name="DynReSize">Dynamic resize</l:label>
    <l:label name="CmpSclName">Compu scale</l:label>
    <l:label name="CSclDirection">Direction</l:label>
    <l:label name="CSclIntLimit">Internal limits</l:label>
    <l:label name="CSclPhysLimit">Physical limits</l:label>
    <l:label name="CSclBitmask">Bit mask</l:label>
    <l:label name="CSclElIndex">Index</l:label>
    <l:label name="CSclElSymbol">Symbol</l:label>
    <l:label name="CSclElCategory">Scale kind</l:label>
    <l:label name="RecElShortName">Record element</l:label>
    <l:label name="RecElScaling">Scaling</l:label>
    <l:label name="RecElScaledRange">Scaled range</l:label>
    <l:label name="RecElDTPrim">Primitive</l:label>
    <l:label name="RecElDTTypeRef">Type reference</l:label>
    <l:label name="RecElDTString">Text</l:label>
    <l:label name="RecElDTBaseType">Base type</l:label>
    <l:label name="RecElInitVal">Initial value</l:label>
    <l:label name="RecElInvalidVal">Invalid value</l:label>
    <l:label name="RecElDTName">Data type</l:label>
    <l:label name="RecElDTRange">Range</l:label>
    <l:label name="RecElDEPTRange">Data element range</l:label>
    <l:label name="RecElDTOccurr">Occurrence</l:label>
    <l:label name="RecElDTAbstrLvl">Type level</l:label>
    <l:label name="RecElCountOfScl">Compu scales</l:label>
    <l:label name="RecElArrayDTAbstrLvl">Array element type level</l:label>
    <l:label name="RecElArrayDT">Array element type</l:label>
    <l:label name="RecElArrayDTPrim">Array element primitive</l:label>
    <l:label name="RecElArrayNumElem">Array elements</l:label>
    <l:label name="RecElCmpSclName">Compu scale</l:label>
    <l:label name="RecElCompuM">Compu method</l:label>
    <l:label name="RecElCompuMCategory">Compu method category</l:label>
    <l:label name="RecElCSclDirection">Direction</l:label>
    <l:label name="RecElCSclIntLimit">Internal limits</l:label>
    <l:label name="RecElCSclPhysLimit">Physical limits</l:label>
    <l:label name="RecElCSclBitmask">Bit mask</l:label>
    <l:label name="RecElCSclElIndex">Index</l:label>
    <l:label name="RecElCSclElSymbol">Symbol</l:label>
    <l:label name="RecElCSclElCategory">Scale kind</l:label>
  </l:labels>

  <!-- Words for coded values. -->
  <l:values>
    <l:value name="True">Yes</l:value>
    <l:value name="False">No</l:value>
    <l:value name="PeriodicalTrigger">Periodic</l:value>
    <l:value name="InitTrigger">At initialization</l:value>
    <l:value name="DataReceptionErrorTrigger">Data reception error</l:value>
    <l:value name="DataReceivedTrigger">Data received</l:value>
    <l:value name="DataSendCompletionTrigger">Data send completion</l:value>
    <l:value name="DataWriteCompletionTrigger">Data write completion</l:value>
    <l:value name="ExternalTriggerOccurredTrigger">External trigger</l:value>
    <l:value name="InternalTriggerOccurredTrigger">Internal trigger</l:value>
    <l:value name="ModeSwitchAckTrigger">Mode switch acknowledgement</l:value>
    <l:value name="ModeSwitchTrigger">Mode switch</l:value>
    <l:value name="OperationInvocationTrigger">Operation invocation</l:value>
    <l:value name="AsynchronousServerCallReturnsTrigger">Asynchronous server call returns</l:value>
    <l:value name="BackgroundTrigger">Background</l:value>
    <l:value name="ApplicationSwComponentType">Application component type</l:value>
    <l:value name="CompositionSwComponentType">Composition</l:value>
    <l:value name="EcuSwComposition">ECU composition</l:value>
    <l:value name="SensorActuatorSwComponentType">Sensor/actuator component type</l:value>
    <l:value name="ServiceSwComponentType">Service component type</l:value>
    <l:value name="ComplexDeviceDriverSwComponentType">Complex device driver component type</l:value>
    <l:value name="EcuAbstractionSwComponentType">ECU abstraction component type</l:value>
    <l:value name="NvBlockSwComponentType">NV block component type</l:value>
    <l:value name="ParameterSwComponentType">Parameter component type</l:value>
    <l:value name="ServiceProxySwComponentType">Service proxy component type</l:value>
    <l:value name="IntToPhys">Internal to physical</l:value>
    <l:value name="PhysToInt">Physical to internal</l:value>
    <l:value name="ADT">Application data type</l:value>
    <l:value name="IDT">Implementation data type</l:value>
    <l:value name="TriggerPPort">Trigger provider port</l:value>
    <l:value name="TriggerRPort">Trigger receiver port</l:value>
    <l:value name="ReadOnly">Read only</l:value>
    <l:value name="ScaleLinearTextTable">Scale linear and text table</l:value>
    <l:value name="ScaleLinear">Scale linear</l:value>
    <l:value name="TextTable">Text table</l:value>
  </l:values>
  <!-- The attributes that hold a kind or a coded value, which the words above spell out (without
       the prefix of a record element, inner record element or union member); names and every
       other text are printed as they stand. -->
  <xsl:variable name="coded"
                select="'|isInCompositionContext|IsInitial|IsDelgPort|HasServiceMapping|TrgType|Realization|SWCTRealization|CSclDirection|CompuMCategory|CompuMCateory|DTAbstrLvl|ArrayDTAbstrLvl|CalibAcc|CalibAccess|PPTType|PtAccAccessMode|ExAccAccessMode|IrvAccAccessMode|CSclElCategory|'"/>
  <xsl:variable name="labels" select="document('')/*/l:labels/l:label"/>
  <xsl:variable name="words" select="document('')/*/l:values/l:value"/>

  <!-- Values that repeat what the heading above already says: not shown. -->
  <xsl:variable name="repeated"
                select="'|SWCFullQualifiedName|PPTSWCTNameRef|PPTNameRef|PPTFullNameRef|CompositionNameRef|SWCTImageLocation|'"/>
  <!-- The values of one compu scale of a row (shown in the scale table of its element). -->
  <xsl:variable name="scale-values"
                select="'|CmpSclName|CSclDirection|CSclIntLimit|CSclPhysLimit|CSclBitmask|CSclElIndex|CSclElSymbol|CSclElCategory|'"/>

  <xsl:template name="label">
    <xsl:param name="name"/>
    <xsl:variable name="label" select="$labels[@name = $name]"/>
    <xsl:choose>
      <xsl:when test="$label"><xsl:value-of select="$label"/></xsl:when>
      <!-- The values of an inner record element are those of a record element one level down. -->
      <!-- A union member's values are those of a record element; the data file spells two of them
           its own way. -->
      <xsl:when test="$name = 'UnionEl_CompuMCateory'">Compu method category</xsl:when>
      <xsl:when test="$name = 'UnionEl_CountOfCScl'">Compu scales</xsl:when>
      <xsl:when test="$name = 'UnionEl_TypeReference'">Type reference</xsl:when>
      <xsl:when test="starts-with($name, 'UnionEl_')">
        <xsl:call-template name="label">
          <xsl:with-param name="name" select="concat('RecEl', substring-after($name, 'UnionEl_'))"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="starts-with($name, 'RecEl_Inner_01_')">
        <xsl:text>Inner: </xsl:text>
        <xsl:call-template name="label">
          <xsl:with-param name="name" select="concat('RecEl', substring-after($name, 'RecEl_Inner_01_'))"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A value: the words of a coded value of a kind or value attribute, any other text as it is. -->
  <xsl:template name="value">
    <xsl:param name="text" select="string(.)"/>
    <xsl:param name="attribute" select="name()"/>
    <xsl:variable name="base">
      <xsl:choose>
        <xsl:when test="starts-with($attribute, 'RecEl_Inner_01_')"><xsl:value-of select="substring-after($attribute, 'RecEl_Inner_01_')"/></xsl:when>
        <xsl:when test="starts-with($attribute, 'UnionEl_')"><xsl:value-of select="substring-after($attribute, 'UnionEl_')"/></xsl:when>
        <xsl:when test="starts-with($attribute, 'RecEl')"><xsl:value-of select="substring-after($attribute, 'RecEl')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$attribute"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="word" select="$words[@name = $text][contains($coded, concat('|', $base, '|'))]"/>
    <xsl:choose>
      <xsl:when test="$word"><xsl:value-of select="$word"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/MerovanReporting">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Merovan Pentaro Report</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; margin: 1.5em auto; max-width: 60em; color: #202020; }
          h1 { font-size: 16pt; border-bottom: 2px solid #2c5d8a; color: #2c5d8a; }
          h2 { font-size: 13pt; margin-top: 2em; background: #e4ecf4; padding: 0.2em 0.4em; }
          h3 { font-size: 11pt; margin-top: 1.4em; color: #2c5d8a; border-bottom: 1px solid #d0d8e0; }
          h4 { font-size: 10pt; margin: 1em 0 0.2em 0; }
          h5 { font-size: 10pt; font-weight: normal; font-style: italic; margin: 0.6em 0 0.2em 1em; }
          table { border-collapse: collapse; margin: 0.3em 0 0.8em 0; max-width: 100%; }
          th, td { border: 1px solid #b0b8c0; padding: 0.15em 0.4em; text-align: left; vertical-align: top;
                   overflow-wrap: anywhere; }
          th { background: #f0f3f6; font-weight: bold; }
          table.props th { width: 16em; font-weight: normal; }
          table.summary { width: 100%; }
          .description { margin: 0.3em 0 0.8em 0; }
          img.diagram { border: 1px solid #b0b8c0; max-width: 100%; }
          ul.toc { list-style: none; padding-left: 0.5em; }
          @media print { h2 { page-break-before: always; } }
        </style>
      </head>
      <body>
        <h1>Merovan Pentaro Report</h1>
        <xsl:apply-templates select="ECUP[@Name]"/>
        <xsl:if test="SWCTs/SWCT">
          <h2>Component Types</h2>
          <ul class="toc">
            <xsl:for-each select="SWCTs/SWCT">
              <li><a href="#swct{position()}"><xsl:value-of select="@FullQualifiedName"/></a>
                <xsl:if test="string(@SWCTRealization) != ''">
                  <xsl:text> (</xsl:text>
                  <xsl:call-template name="value"><xsl:with-param name="text" select="string(@SWCTRealization)"/><xsl:with-param name="attribute" select="'SWCTRealization'"/></xsl:call-template>
                  <xsl:text>)</xsl:text>
                </xsl:if></li>
            </xsl:for-each>
          </ul>
          <xsl:for-each select="SWCTs/SWCT">
            <xsl:call-template name="component">
              <xsl:with-param name="anchor" select="concat('swct', position())"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="ECUP">
    <h2>ECU Project <xsl:value-of select="@Name"/></h2>
    <xsl:call-template name="description"><xsl:with-param name="text" select="Description"/></xsl:call-template>
    <xsl:call-template name="values"><xsl:with-param name="values" select="@*[not(contains(name(), 'NumDlg'))]"/></xsl:call-template>
    <xsl:if test="@*[contains(name(), 'NumDlg')]">
      <h3>Delegation Connectors of the ECU Composition</h3>
      <xsl:call-template name="values"><xsl:with-param name="values" select="@*[contains(name(), 'NumDlg')]"/></xsl:call-template>
    </xsl:if>
    <xsl:if test="ECUCompDescription">
      <h3>ECU Composition <xsl:value-of select="@ECUComp"/></h3>
      <xsl:call-template name="description"><xsl:with-param name="text" select="ECUCompDescription"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="component">
    <xsl:param name="anchor"/>
    <h2 id="{$anchor}"><xsl:value-of select="@FullQualifiedName"/></h2>
    <xsl:call-template name="description"><xsl:with-param name="text" select="SWCTDescription"/></xsl:call-template>
    <xsl:call-template name="values"><xsl:with-param name="values" select="@*[not(starts-with(name(), 'Num'))]"/></xsl:call-template>
    <xsl:if test="@SWCTImageLocation != ''">
      <p><img class="diagram" src="{@SWCTImageLocation}" alt="{@SWCTName}"/></p>
    </xsl:if>
    <xsl:if test="@*[starts-with(name(), 'Num') and . != '0']">
      <h3>Statistics</h3>
      <xsl:call-template name="values"><xsl:with-param name="values" select="@*[starts-with(name(), 'Num') and . != '0']"/></xsl:call-template>
    </xsl:if>
    <xsl:for-each select="*[*]">
      <h3><xsl:call-template name="label"><xsl:with-param name="name" select="name()"/></xsl:call-template></h3>
      <xsl:if test="@*[. != '0']">
        <xsl:call-template name="values"><xsl:with-param name="values" select="@*[. != '0']"/></xsl:call-template>
      </xsl:if>
      <xsl:if test="self::PortPrototypes">
        <xsl:call-template name="port-summary"/>
      </xsl:if>
      <!-- The first row of each element stands for its rows. -->
      <xsl:for-each select="*">
        <xsl:if test="not(@Name) or not(preceding-sibling::*[name() = name(current())][@Name = current()/@Name])">
          <xsl:choose>
            <xsl:when test="self::RunnableEntity"><xsl:call-template name="runnable"/></xsl:when>
            <xsl:otherwise><xsl:call-template name="entry"/></xsl:otherwise>
          </xsl:choose>
        </xsl:if>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- A runnable from its rows (one per trigger and per access): its values once, its
       description, then what triggers it and what it accesses, each in a sentence. -->
  <xsl:template name="runnable">
    <xsl:variable name="rows" select=". | following-sibling::RunnableEntity[@Name = current()/@Name]"/>
    <h4>Runnable <xsl:value-of select="@Name"/></h4>
    <xsl:call-template name="values"><xsl:with-param name="values" select="@Type"/></xsl:call-template>
    <xsl:call-template name="description"><xsl:with-param name="text" select="Description"/></xsl:call-template>
    <xsl:if test="$rows[string(@TrgType) != '']">
      <p>Triggers:</p>
      <ul>
        <xsl:for-each select="$rows[string(@TrgType) != '']">
          <li>
            <xsl:choose>
              <xsl:when test="normalize-space(@TrgDescrName) != ''">
                <xsl:value-of select="concat(normalize-space(@TrgText), ' ', @TrgDescrName)"/>
              </xsl:when>
              <!-- A text that names what triggers it needs the name; without one the kind says it. -->
              <xsl:when test="normalize-space(@TrgText) != '' and substring(@TrgText, string-length(@TrgText)) != ' '">
                <xsl:value-of select="@TrgText"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="value"><xsl:with-param name="text" select="string(@TrgType)"/><xsl:with-param name="attribute" select="'TrgType'"/></xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          </li>
        </xsl:for-each>
      </ul>
    </xsl:if>
    <xsl:call-template name="accesses">
      <xsl:with-param name="title" select="'Exclusive areas:'"/>
      <xsl:with-param name="rows" select="$rows[normalize-space(@ExAccName) != '']"/>
      <xsl:with-param name="kind" select="'ex'"/>
    </xsl:call-template>
    <xsl:call-template name="accesses">
      <xsl:with-param name="title" select="'Inter-runnable variables:'"/>
      <xsl:with-param name="rows" select="$rows[normalize-space(@IrvAccName) != '']"/>
      <xsl:with-param name="kind" select="'irv'"/>
    </xsl:call-template>
    <xsl:call-template name="accesses">
      <xsl:with-param name="title" select="'Port accesses:'"/>
      <xsl:with-param name="rows" select="$rows[normalize-space(@PtAccName) != '' or normalize-space(@PtAccPPTName) != '']"/>
      <xsl:with-param name="kind" select="'port'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="accesses">
    <xsl:param name="title"/>
    <xsl:param name="rows"/>
    <xsl:param name="kind"/>
    <xsl:if test="$rows">
      <p><xsl:value-of select="$title"/></p>
      <ul>
        <xsl:for-each select="$rows">
          <li>
            <xsl:choose>
              <xsl:when test="$kind = 'ex'">
                <xsl:value-of select="normalize-space(concat(@ExAccText, ' ', @ExAccName))"/>
              </xsl:when>
              <xsl:when test="$kind = 'irv'">
                <xsl:value-of select="normalize-space(concat(@IrvAccText, ' ', @IrvAccName))"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:variable name="target">
                  <xsl:value-of select="@PtAccPPTName"/>
                  <xsl:if test="normalize-space(@PtAccPPTName) != '' and normalize-space(@PtAccName) != ''">.</xsl:if>
                  <xsl:value-of select="@PtAccName"/>
                </xsl:variable>
                <xsl:choose>
                  <xsl:when test="normalize-space(@IPtAccDisplayText) != ''">
                    <xsl:value-of select="normalize-space(@IPtAccDisplayText)"/>
                    <xsl:if test="substring(@IPtAccDisplayText, string-length(@IPtAccDisplayText)) != ' '">:</xsl:if>
                    <xsl:text> </xsl:text>
                  </xsl:when>
                  <xsl:otherwise>Access to </xsl:otherwise>
                </xsl:choose>
                <xsl:value-of select="$target"/>
                <xsl:if test="normalize-space(@PtAccAccessMode) != ''">
                  <xsl:text> (</xsl:text>
                  <xsl:call-template name="value"><xsl:with-param name="text" select="string(@PtAccAccessMode)"/><xsl:with-param name="attribute" select="'PtAccAccessMode'"/></xsl:call-template>
                  <xsl:text>)</xsl:text>
                </xsl:if>
              </xsl:otherwise>
            </xsl:choose>
          </li>
        </xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- The ports at a glance: one line each, with the few values that tell them apart. -->
  <xsl:template name="port-summary">
    <table class="summary">
      <tr><th>Port</th><th>Kind</th><th>Direction</th><th>Port interface</th></tr>
      <xsl:for-each select="PortPrototype">
        <tr>
          <td><xsl:value-of select="@PPTShortName"/></td>
          <td><xsl:value-of select="@PPTType"/></td>
          <td><xsl:value-of select="@PPTDirection"/></td>
          <td><xsl:value-of select="@PIShortName"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- One entry of a list: its heading, its values as a table, its descriptions, then its
       details, each as a table of its own. -->
  <xsl:template name="entry">
    <!-- The rows of the same element (one per compu scale of its type). -->
    <xsl:variable name="rows" select=". | following-sibling::*[name() = name(current())][@Name and @Name = current()/@Name]"/>
    <h4>
      <xsl:call-template name="label"><xsl:with-param name="name" select="name()"/></xsl:call-template>
      <xsl:text> </xsl:text>
      <xsl:value-of select="(@Name | @PPTFullName)[1]"/>
    </h4>
    <!-- The heading names the element. -->
    <xsl:call-template name="values">
      <xsl:with-param name="values"
                      select="@*[not(contains($scale-values, concat('|', name(), '|'))) and not(starts-with(name(), 'RecEl'))
                              and not(starts-with(name(), 'UnionEl_')) and not(name() = 'Name')]"/>
    </xsl:call-template>
    <!-- The element's own compu scale, which every row of a record or union repeats. -->
    <xsl:if test="$rows[normalize-space(@RecElShortName) != '' or normalize-space(@UnionEl_ShortName) != '']">
      <xsl:call-template name="scales">
        <xsl:with-param name="rows" select="self::*[@*[contains($scale-values, concat('|', name(), '|'))][normalize-space(translate(., ',-', '  ')) != '']]"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:choose>
      <!-- A record: each row is one of its elements (and one level down, an inner element). -->
      <xsl:when test="$rows[normalize-space(@RecElShortName) != '']">
        <xsl:for-each select="$rows">
          <h5>
            <xsl:text>Record element </xsl:text>
            <xsl:value-of select="@RecElShortName"/>
            <xsl:if test="normalize-space(@RecEl_Inner_01_ShortName) != ''">
              <xsl:value-of select="concat('.', @RecEl_Inner_01_ShortName)"/>
            </xsl:if>
          </h5>
          <xsl:call-template name="values">
            <xsl:with-param name="values"
                            select="@*[starts-with(name(), 'RecEl') and name() != 'RecElShortName' and name() != 'RecEl_Inner_01_ShortName']"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <!-- A union: each row is one of its members. -->
      <xsl:when test="$rows[normalize-space(@UnionEl_ShortName) != '']">
        <xsl:for-each select="$rows">
          <h5><xsl:value-of select="concat('Union member ', @UnionEl_ShortName)"/></h5>
          <xsl:call-template name="values">
            <xsl:with-param name="values"
                            select="@*[starts-with(name(), 'UnionEl_') and name() != 'UnionEl_ShortName']"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="scales">
          <xsl:with-param name="rows"
                          select="$rows[@*[contains($scale-values, concat('|', name(), '|'))][normalize-space(translate(., ',-', '  ')) != '']]"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:for-each select="*[not(*) and not(@*) and contains(name(), 'Descr')]">
      <xsl:call-template name="description"><xsl:with-param name="text" select="."/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="*[@*]">
      <xsl:if test="not(@Name) or not(preceding-sibling::*[name() = name(current())][@Name = current()/@Name])">
        <xsl:call-template name="entry"/>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>

  <!-- The compu scales of an element: one line each, the columns that some scale fills. -->
  <xsl:template name="scales">
    <xsl:param name="rows"/>
    <xsl:if test="$rows">
      <xsl:variable name="columns" select="$rows[1]/@*[contains($scale-values, concat('|', name(), '|'))]"/>
      <table class="summary">
        <tr>
          <xsl:for-each select="$columns">
            <xsl:variable name="column" select="name()"/>
            <xsl:if test="$rows/@*[name() = $column][normalize-space(translate(., ',-', '  ')) != '']">
              <th><xsl:call-template name="label"><xsl:with-param name="name" select="$column"/></xsl:call-template></th>
            </xsl:if>
          </xsl:for-each>
        </tr>
        <xsl:for-each select="$rows">
          <xsl:variable name="row" select="."/>
          <tr>
            <xsl:for-each select="$columns">
              <xsl:variable name="column" select="name()"/>
              <xsl:if test="$rows/@*[name() = $column][normalize-space(translate(., ',-', '  ')) != '']">
                <td>
                  <xsl:for-each select="$row/@*[name() = $column][normalize-space(translate(., ',-', '  ')) != '']">
                    <xsl:call-template name="value"/>
                  </xsl:for-each>
                </td>
              </xsl:if>
            </xsl:for-each>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- Values as a table of label and value; empty ones and those the heading says are left out. -->
  <xsl:template name="values">
    <xsl:param name="values"/>
    <!-- Nothing to say: empty, only the separators or the unit of a missing value (", ", " s",
         "-", "- - -"), or the short name of a component prototype beside its full name. -->
    <xsl:variable name="shown"
                  select="$values[normalize-space(translate(., ',-', '  ')) != '' and not(starts-with(., ' ') and normalize-space(.) = 's')
                          and not(contains($repeated, concat('|', name(), '|')))
                          and not(name() = 'SWCPTName' and normalize-space(../@SWCPTFullName) != '')]"/>
    <xsl:if test="$shown">
      <table class="props">
        <xsl:for-each select="$shown">
          <tr>
            <th><xsl:call-template name="label"><xsl:with-param name="name" select="name()"/></xsl:call-template></th>
            <td><xsl:call-template name="value"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="description">
    <xsl:param name="text"/>
    <xsl:if test="string($text) != ''">
      <div class="description"><xsl:value-of select="$text" disable-output-escaping="yes"/></div>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
