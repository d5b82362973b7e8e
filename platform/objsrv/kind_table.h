// The kinds of model elements: MR_KIND(id, Name, "KindName", Role, flags).
// id: the model type id; Name: the constant's name in mr::objsrv::kind (kName);
// KindName: the text the server gives for the id (the AUTOSAR meta-class name where one exists);
// Role: the kind's own role interface (IElement when it has none);
// flags: KF_PACKAGEABLE (lives in a package), KF_NONE.
// Include with MR_KIND defined; the file undefines it.
MR_KIND(9, Signal, "SystemSignal", ISignal, KF_PACKAGEABLE)
MR_KIND(36, TimingEvent, "TimingEvent", ITimingEvent, KF_NONE)
MR_KIND(39, Runnable, "RunnableEntity", IRunnableEntity, KF_NONE)
MR_KIND(46, DataReceivedEvent, "DataReceivedEvent", IDataReceivedEvent, KF_NONE)
MR_KIND(55, SignalGroup, "SystemSignalGroup", ISignalGroup, KF_PACKAGEABLE)
MR_KIND(61, SignalPlacement, "ISignalToIPduMapping", IElementTriple, KF_NONE)
MR_KIND(62, DataType, "AutosarDataType", IDataType, KF_PACKAGEABLE)
MR_KIND(63, Constant, "ConstantSpecification", IConstant, KF_PACKAGEABLE)
MR_KIND(64, DataTypeDetail64, "DataTypeDetail", IDataTypeDetail64, KF_NONE)
MR_KIND(65, DataTypeDetail65, "DataTypeDetail", IDataTypeDetail65, KF_NONE)
MR_KIND(70, PortInterface, "PortInterface", IPortInterface, KF_PACKAGEABLE)
MR_KIND(71, DataElement, "VariableDataPrototype", IDataElement, KF_NONE)
MR_KIND(72, ComponentType, "SwComponentType", IComponentType, KF_PACKAGEABLE)
MR_KIND(73, ApplicationComponentKind, "ApplicationSwComponentType", IApplicationComponentKind, KF_NONE)
MR_KIND(74, SensorActuatorComponentKind, "SensorActuatorSwComponentType", ISensorActuatorComponentKind, KF_NONE)
MR_KIND(77, CompositionKind, "CompositionSwComponentType", ICompositionKind, KF_NONE)
MR_KIND(78, PortPrototype, "PortPrototype", IPortPrototype, KF_NONE)
MR_KIND(79, SenderReceiverComSpec, "SenderReceiverComSpec", ISenderReceiverComSpec, KF_NONE)
MR_KIND(83, Kind83, "Kind83", IElement, KF_PACKAGEABLE)
MR_KIND(90, MappedSignal, "ISignal", IMappedSignal, KF_PACKAGEABLE)
MR_KIND(92, Kind92, "Kind92", IElement, KF_PACKAGEABLE)
MR_KIND(93, Kind93, "Kind93", IElement, KF_PACKAGEABLE)
MR_KIND(103, ComponentPrototype, "SwComponentPrototype", IComponentPrototype, KF_NONE)
MR_KIND(104, Connector, "SwConnector", IConnector, KF_NONE)
MR_KIND(106, EcuProject, "EcuProject", IEcuProject, KF_PACKAGEABLE)
// A data mapping of an ECU project's system mapping: a port's data element mapped onto a system
// signal (sub-kind 0) or a signal group (sub-kind 1), or a composite data element onto one
// system signal (sub-kind 2).
MR_KIND(118, DataElementInstance, "SenderReceiverToSignalMapping", IDataElementInstance, KF_NONE)
MR_KIND(146, DataAccessPoint, "VariableAccess", IDataAccessPoint, KF_NONE)
MR_KIND(149, ApplicationRecordElement, "ApplicationRecordElement", IRecordElement, KF_NONE)
MR_KIND(150, RecordElementValue, "RecordValueField", IRecordElementValue, KF_NONE)
MR_KIND(161, Operation, "ClientServerOperation", IOperation, KF_NONE)
MR_KIND(162, Argument, "ArgumentDataPrototype", IArgument, KF_NONE)
MR_KIND(163, ApplicationError, "ApplicationError", IApplicationError, KF_NONE)
MR_KIND(164, DataSendCompletedEvent, "DataSendCompletedEvent", IDataSendCompletedEvent, KF_NONE)
MR_KIND(165, OperationInvokedEvent, "OperationInvokedEvent", IOperationInvokedEvent, KF_NONE)
MR_KIND(166, ServerCallPoint, "ServerCallPoint", IServerCallPoint, KF_NONE)
MR_KIND(167, EcuSwComposition, "EcuSwComposition", IEcuSwComposition, KF_PACKAGEABLE)
MR_KIND(172, ClientServerComSpec, "ClientServerComSpec", IClientServerComSpec, KF_NONE)
MR_KIND(173, ArrayDetail, "ApplicationArrayElement", IArrayDetail, KF_NONE)
MR_KIND(174, ExclusiveArea, "ExclusiveArea", IElement, KF_NONE)
MR_KIND(185, InterRunnableVariable, "InterRunnableVariable", IInterRunnableVariable, KF_NONE)
MR_KIND(187, DataTypeDetail187, "DataTypeDetail", IDataTypeDetail187, KF_NONE)
MR_KIND(188, Enumerator, "CompuScaleEnumerator", IEnumerator, KF_NONE)
MR_KIND(192, ArrayElementValue, "ArrayValueElement", IArrayElementValue, KF_NONE)
MR_KIND(194, PortDefinedArgumentValue, "PortDefinedArgumentValue", IPortDefinedArgumentValue, KF_NONE)
MR_KIND(195, ServiceComponentKind, "ServiceSwComponentType", IServiceComponentKind, KF_NONE)
MR_KIND(196, PortConnection, "PortConnection", IPortConnection, KF_NONE)
MR_KIND(197, AsyncServerCallReturnsEvent, "AsynchronousServerCallReturnsEvent", IAsyncServerCallReturnsEvent, KF_NONE)
MR_KIND(198, CalibrationParameter, "CalibrationParameter", ICalibrationParameter, KF_NONE)
MR_KIND(199, PerInstanceMemory, "PerInstanceMemory", IPerInstanceMemory, KF_NONE)
MR_KIND(200, ParameterComponentKind, "ParameterSwComponentType", IParameterComponentKind, KF_NONE)
MR_KIND(201, ParameterDataPrototype, "ParameterDataPrototype", IParameterDataPrototype, KF_NONE)
MR_KIND(209, ModeDeclaration, "ModeDeclaration", IModeDeclaration, KF_NONE)
MR_KIND(210, ModeDeclarationGroup, "ModeDeclarationGroup", IModeDeclarationGroup, KF_PACKAGEABLE)
MR_KIND(211, ModeDeclarationGroupPrototype, "ModeDeclarationGroupPrototype", IModeDeclarationGroupPrototype, KF_NONE)
MR_KIND(212, ModeSwitchComSpec, "ModeSwitchComSpec", IModeSwitchComSpec, KF_NONE)
MR_KIND(213, ModeSwitchEvent, "SwcModeSwitchEvent", IModeSwitchEvent, KF_NONE)
MR_KIND(214, ModeSwitchAckEvent, "ModeSwitchedAckEvent", IModeSwitchAckEvent, KF_NONE)
MR_KIND(215, ModeDisablingDependency, "ModeDisablingDependency", IModeDisablingDependency, KF_NONE)
MR_KIND(216, ModeSwitchPoint, "ModeSwitchPoint", IModeSwitchPoint, KF_NONE)
MR_KIND(218, DataReceiveErrorEvent, "DataReceiveErrorEvent", IDataReceiveErrorEvent, KF_NONE)
MR_KIND(224, Kind224, "Kind224", IElement, KF_PACKAGEABLE)
MR_KIND(229, InitEvent, "InitEvent", IInitEvent, KF_NONE)
// Service needs: a service dependency of an internal behaviour, of the kind its SERVICE-NEEDS
// element gives (one of the ids below; 363 for needs of other kinds).
MR_KIND(230, NvBlockNeed, "NvBlockNeeds", IServiceDependency, KF_NONE)
MR_KIND(231, ComMUserNeed, "ComMgrUserNeeds", IServiceDependency, KF_NONE)
MR_KIND(232, FunctionInhibitionNeed, "FunctionInhibitionNeeds", IServiceDependency, KF_NONE)
MR_KIND(233, DiagEventNeed, "DiagnosticEventNeeds", IServiceDependency, KF_NONE)
MR_KIND(234, EcuMUserNeed, "EcuStateMgrUserNeeds", IServiceDependency, KF_NONE)
MR_KIND(235, DiagCommunicationNeed, "DiagnosticCommunicationManagerNeeds", IServiceDependency, KF_NONE)
MR_KIND(236, SupervisedEntityNeed, "SupervisedEntityNeeds", IServiceDependency, KF_NONE)
MR_KIND(237, CalibrationComSpec, "ParameterComSpec", ICalibrationComSpec, KF_NONE)
MR_KIND(238, EndToEndProtectionSet, "EndToEndProtectionSet", IEndToEndProtectionSet, KF_PACKAGEABLE)
MR_KIND(239, EndToEndConnection, "EndToEndProtection", IEndToEndConnection, KF_NONE)
MR_KIND(243, Package, "ARPackage", IPackage, KF_NONE)
MR_KIND(244, NetworkRepresentation, "NetworkRepresentation", IElement, KF_NONE)
MR_KIND(247, BaseType, "SwBaseType", IBaseType, KF_PACKAGEABLE)
MR_KIND(248, Unit, "Unit", IUnit, KF_PACKAGEABLE)
MR_KIND(249, CompuMethod, "CompuMethod", ICompuMethod, KF_PACKAGEABLE)
MR_KIND(250, CompuContent, "CompuScales", IElement, KF_NONE)
MR_KIND(251, CompuScale, "CompuScale", ICompuScale, KF_NONE)
MR_KIND(252, BooleanDetail, "BooleanDetail", IBooleanDetail, KF_NONE)
MR_KIND(253, StringDetail, "StringDetail", IStringDetail, KF_NONE)
MR_KIND(254, ApplicationValueDetail, "ApplicationValueDetail", IApplicationValueDetail, KF_NONE)
MR_KIND(255, ImplementationValueDetail, "ImplementationValueDetail", IImplementationValueDetail, KF_NONE)
MR_KIND(256, ImplementationRecordElement, "ImplementationDataTypeElement", IRecordElement, KF_NONE)
MR_KIND(257, SubRecordElement, "ImplementationDataTypeSubElement", IRecordElement, KF_NONE)
MR_KIND(258, ImplementationArrayDetail, "ImplementationArrayDetail", IImplementationArrayDetail, KF_NONE)
MR_KIND(259, ApplicationArrayDetail, "ApplicationArrayDetail", IApplicationArrayDetail, KF_NONE)
MR_KIND(261, StructureDetail, "StructureDetail", IStructureDetail, KF_NONE)
MR_KIND(262, TypeReferenceDetail, "TypeReferenceDetail", ITypeReferenceDetail, KF_NONE)
MR_KIND(263, DataConstraint, "DataConstr", IDataConstraint, KF_PACKAGEABLE)
MR_KIND(264, DataTypeMappingSet, "DataTypeMappingSet", IDataTypeMappingSet, KF_PACKAGEABLE)
MR_KIND(265, ModeRequestTypeMap, "ModeRequestTypeMap", IElement, KF_NONE)
MR_KIND(267, IncludedDataTypeSet, "IncludedDataTypeSet", IElement, KF_NONE)
MR_KIND(268, ModeAccessPoint, "ModeAccessPoint", IModeAccessPoint, KF_NONE)
MR_KIND(269, DataTypeMap, "DataTypeMap", IElement, KF_NONE)
MR_KIND(270, PackageableKind270, "ConstantSpecificationMappingSet", IPackageableKind270, KF_PACKAGEABLE)
MR_KIND(271, ConstantMapping, "ConstantSpecificationMapping", IElement, KF_NONE)
MR_KIND(272, NvBlockComponentKind, "NvBlockSwComponentType", INvBlockComponentKind, KF_NONE)
MR_KIND(273, NvBlockDescriptor, "NvBlockDescriptor", INvBlockDescriptor, KF_NONE)
MR_KIND(274, NvBlockDescriptorPart, "NvBlockDescriptorPart", INvBlockDescriptorPart, KF_NONE)
MR_KIND(275, NvDataMapping, "NvBlockDataMapping", INvDataMapping, KF_NONE)
MR_KIND(276, DataReferenceDetail, "DataReferenceDetail", IDataReferenceDetail, KF_NONE)
MR_KIND(277, PortPrototypeBlueprint, "PortPrototypeBlueprint", IPortPrototypeBlueprint, KF_PACKAGEABLE)
MR_KIND(278, BlueprintMappingSet, "BlueprintMappingSet", IBlueprintMappingSet, KF_PACKAGEABLE)
MR_KIND(279, BlueprintInitValue, "PortPrototypeBlueprintInitValue", IBlueprintInitValue, KF_NONE)
MR_KIND(280, BlueprintMapping, "BlueprintMapping", IElement, KF_NONE)
MR_KIND(281, Kind281, "Kind281", IElement, KF_PACKAGEABLE)
MR_KIND(284, PortGroup, "PortGroup", IPortGroup, KF_NONE)
MR_KIND(288, BswMNeed, "BswMgrNeeds", IServiceDependency, KF_NONE)
MR_KIND(289, CsMNeed, "CryptoServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(290, DemNeed, "DiagnosticEventManagerNeeds", IServiceDependency, KF_NONE)
MR_KIND(291, ObdInfoNeed, "ObdInfoServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(292, ObdPidNeed, "ObdPidServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(293, EnableConditionNeed, "DiagnosticEnableConditionNeeds", IServiceDependency, KF_NONE)
MR_KIND(294, DiagEventInfoNeed, "DiagnosticEventInfoNeeds", IServiceDependency, KF_NONE)
MR_KIND(295, OperationCycleNeed, "DiagnosticOperationCycleNeeds", IServiceDependency, KF_NONE)
MR_KIND(296, StorageConditionNeed, "DiagnosticStorageConditionNeeds", IServiceDependency, KF_NONE)
MR_KIND(297, DtcStatusChangeNeed, "DtcStatusChangeNotificationNeeds", IServiceDependency, KF_NONE)
MR_KIND(298, ObdRatioNeed, "ObdRatioServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(299, WarningIndicatorNeed, "WarningIndicatorRequestedBitNeeds", IServiceDependency, KF_NONE)
MR_KIND(300, DltUserNeed, "DltUserNeeds", IServiceDependency, KF_NONE)
MR_KIND(301, DoIpActivationLineNeed, "DoIpActivationLineNeeds", IServiceDependency, KF_NONE)
MR_KIND(302, DoIpGidNeed, "DoIpGidNeeds", IServiceDependency, KF_NONE)
MR_KIND(303, DoIpGidSynchronizationNeed, "DoIpGidSynchronizationNeeds", IServiceDependency, KF_NONE)
MR_KIND(304, DoIpPowerModeStatusNeed, "DoIpPowerModeStatusNeeds", IServiceDependency, KF_NONE)
MR_KIND(305, DoIpRoutingAuthenticationNeed, "DoIpRoutingActivationAuthenticationNeeds", IServiceDependency, KF_NONE)
MR_KIND(306, DoIpRoutingConfirmationNeed, "DoIpRoutingActivationConfirmationNeeds", IServiceDependency, KF_NONE)
MR_KIND(307, StbMUserNeed, "SyncTimeBaseMgrUserNeeds", IServiceDependency, KF_NONE)
MR_KIND(308, PortInterfaceMappingSet, "PortInterfaceMappingSet", IPortInterfaceMappingSet, KF_PACKAGEABLE)
MR_KIND(309, PortInterfaceMapping, "VariableAndParameterInterfaceMapping", IPortInterfaceMapping, KF_NONE)
MR_KIND(310, DataPrototypeMapping, "DataPrototypeMapping", IDataPrototypeMapping, KF_NONE)
MR_KIND(311, SubElementMapping, "SubElementMapping", ISubElementMapping, KF_NONE)
MR_KIND(312, OperationElement, "OperationElement", IOperationElement, KF_NONE)
MR_KIND(313, EvaluatedVariantSet, "EvaluatedVariantSet", IEvaluatedVariantSet, KF_PACKAGEABLE)
MR_KIND(314, PredefinedVariant, "PredefinedVariant", IPredefinedVariant, KF_PACKAGEABLE)
MR_KIND(315, PostBuildVariantCriterionValueSet, "PostBuildVariantCriterionValueSet", IPostBuildVariantCriterionValueSet, KF_PACKAGEABLE)
MR_KIND(316, PostBuildVariantCriterionValue, "PostBuildVariantCriterionValue", IPostBuildVariantCriterionValue, KF_NONE)
MR_KIND(317, PostBuildVariantCriterion, "PostBuildVariantCriterion", IPostBuildVariantCriterion, KF_PACKAGEABLE)
MR_KIND(318, PostBuildVariantCondition, "PostBuildVariantCondition", IElement, KF_NONE)
MR_KIND(319, BackgroundEvent, "BackgroundEvent", IBackgroundEvent, KF_NONE)
MR_KIND(323, UnionElement, "UnionElement", IUnionElement, KF_NONE)
MR_KIND(324, ActivationReason, "ExecutableEntityActivationReason", IActivationReason, KF_NONE)
MR_KIND(325, CharacteristicTableDetail, "CharacteristicTable", ICharacteristicTableDetail, KF_NONE)
MR_KIND(326, Axis, "Axis", IAxis, KF_NONE)
MR_KIND(327, AxisDetail, "AxisDataType", IAxisDetail, KF_NONE)
MR_KIND(328, DiagValueNeed, "DiagnosticValueNeeds", IServiceDependency, KF_NONE)
MR_KIND(330, DiagIoControlNeed, "DiagnosticIoControlNeeds", IServiceDependency, KF_NONE)
MR_KIND(331, DiagSecurityNeed, "DiagnosticsCommunicationSecurityNeeds", IServiceDependency, KF_NONE)
MR_KIND(332, ObdControlNeed, "ObdControlServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(333, DiagRoutineNeed, "DiagnosticRoutineNeeds", IServiceDependency, KF_NONE)
MR_KIND(334, ObdMonitorNeed, "ObdMonitorServiceNeeds", IServiceDependency, KF_NONE)
MR_KIND(335, Kind335, "Kind335", IElement, KF_PACKAGEABLE)
MR_KIND(336, DataTransformation, "DataTransformation", IElement, KF_NONE)
MR_KIND(343, VariationPoint, "VariationPoint", IVariationPoint, KF_NONE)
MR_KIND(344, AddressingMethod, "SwAddrMethod", IAddressingMethod, KF_PACKAGEABLE)
MR_KIND(345, Trigger, "Trigger", ITrigger, KF_NONE)
MR_KIND(346, ExternalTriggeringPoint, "ExternalTriggeringPoint", IExternalTriggeringPoint, KF_NONE)
MR_KIND(347, ExternalTriggerOccurredEvent, "ExternalTriggerOccurredEvent", IExternalTriggerOccurredEvent, KF_NONE)
MR_KIND(348, TriggerToSignalMapping, "TriggerToSignalMapping", ITriggerToSignalMapping, KF_NONE)
MR_KIND(349, Kind349, "Kind349", IElement, KF_NONE)
MR_KIND(350, InternalTriggeringPoint, "InternalTriggeringPoint", IInternalTriggeringPoint, KF_NONE)
MR_KIND(351, InternalTriggerOccurredEvent, "InternalTriggerOccurredEvent", IElement, KF_NONE)
MR_KIND(352, DataWriteCompletedEvent, "DataWriteCompletedEvent", IDataWriteCompletedEvent, KF_NONE)
MR_KIND(360, ObservedFile, "ObservedServiceComponentFile", IElement, KF_NONE)
MR_KIND(363, ServiceDependency, "SwcServiceDependency", IServiceDependency, KF_NONE)
// data type dialogs: the value specification of a data type's invalid value (its value kind
// 0 to 5 is the sub-kind).
MR_KIND(366, InvalidValueSpec, "ValueSpecification", IElement, KF_NONE)
// A data ID of an end-to-end protection's profile (DATA-IDS/DATA-ID, no name of its own).
MR_KIND(367, EndToEndDataId, "EndToEndDataId", IIdentifierRole, KF_NONE)
// Interface mappings: a text-table mapping of a data prototype or sub-element mapping, and one
// value pair of it (no names of their own).
MR_KIND(390, TextTableMapping, "TextTableMapping", IElement, KF_NONE)
MR_KIND(391, TextTableValuePair, "TextTableValuePair", IElement, KF_NONE)
// The API options of one port of an atomic component type (in its internal behaviour, PORT-REF
// names the port; no name of its own).
MR_KIND(392, PortApiOption, "PortApiOption", IElement, KF_NONE)
// Service needs: the SERVICE-NEEDS element inside a need (its short name is the need name; the
// references between needs name it), and the role-based port and data assignments of a need
// (no names of their own).
MR_KIND(395, ServiceNeeds, "ServiceNeeds", IElement, KF_NONE)
MR_KIND(396, RoleBasedPortAssignment, "RoleBasedPortAssignment", IElement, KF_NONE)
MR_KIND(397, RoleBasedDataAssignment, "RoleBasedDataAssignment", IElement, KF_NONE)
// The init value of a communication specification, a data prototype or an I-signal (INIT-VALUE;
// its value kind 0 to 5 is the sub-kind, as for the invalid value 366).
MR_KIND(398, InitValueSpec, "ValueSpecification", IElement, KF_NONE)
// The RAM block's init value of an NV provide com spec (RAM-BLOCK-INIT-VALUE), beside the ROM
// block's, which is the com spec's init value 398; its value kind 0 to 5 is the sub-kind.
MR_KIND(449, RamBlockInitValueSpec, "ValueSpecification", IElement, KF_NONE)
// A transformation technology of a data transformation set (the data transformations' chains
// name them).
MR_KIND(399, TransformationTechnology, "TransformationTechnology", IElement, KF_NONE)
// Com specs, port groups and PNC mappings (no names of their own): the transformation props of a
// receiver or client/server com spec (sub-kind 0 user-defined, 1 end-to-end), an outer port
// entry and an inner group reference of a port group, a PNC mapping of an ECU project and one
// of its port group references.
MR_KIND(400, TransformationComSpecProps, "TransformationComSpecProps", IElement, KF_NONE)
MR_KIND(401, PortGroupOuterPort, "PortPrototypeRefConditional", IElement, KF_NONE)
MR_KIND(402, PortGroupInnerGroup, "InnerPortGroupInCompositionInstanceRef", IElement, KF_NONE)
MR_KIND(403, PncMapping, "PncMapping", IElement, KF_NONE)
MR_KIND(404, PncPortGroupRef, "PortGroupInSystemInstanceRef", IElement, KF_NONE)
// Structure diagrams: a port terminator of a composition or an ECU composition, the mark that
// one port in one context (a component prototype, or the holder for its own ports) is left open
// on purpose. AUTOSAR has no such element: it is a record in the holder's tool data.
MR_KIND(420, PortTerminator, "PortTerminator", IElement, KF_NONE)
// Data mappings (no names of their own): the element mappings of a signal group mapping 118, one
// per record element or array index, and the mapping of an operation onto its call and return
// signals.
MR_KIND(435, RecordElementSignalMapping, "SenderRecRecordElementMapping", IElement, KF_NONE)
MR_KIND(436, ArrayElementSignalMapping, "SenderRecArrayElementMapping", IElement, KF_NONE)
MR_KIND(437, OperationSignalMapping, "ClientServerToSignalMapping", IElement, KF_NONE)
// The transmissions of an I-signal: its triggering in a physical channel, and the ports of ECU
// communication connectors the triggering names (their direction is the ECU's).
MR_KIND(438, SignalTriggering, "ISignalTriggering", IElement, KF_NONE)
MR_KIND(439, SignalPort, "ISignalPort", IElement, KF_NONE)
// Component types: the implementation of an atomic component type (an SWC-IMPLEMENTATION in a
// package, naming the type's internal behaviour by BEHAVIOR-REF).
MR_KIND(450, SwcImplementation, "SwcImplementation", IElement, KF_PACKAGEABLE)
// Communication of a system description: the I-PDUs that place I-signals, the frames that carry
// I-PDUs and the mappings that place an I-PDU in a frame, the triggerings of frames and PDUs in a
// physical channel, the channels (sub-kind: 0 CAN, 1 Ethernet, 2 FlexRay, 3 LIN, 4 TTCAN, 5 user
// defined) and the clusters that hold them (sub-kind as for the channels); the mapping of an
// operation onto a request and a response signal group.
MR_KIND(440, Pdu, "ISignalIPdu", IElement, KF_PACKAGEABLE)
MR_KIND(441, Frame, "Frame", IElement, KF_PACKAGEABLE)
MR_KIND(442, PduToFrameMapping, "PduToFrameMapping", IElement, KF_NONE)
MR_KIND(443, FrameTriggering, "FrameTriggering", IElement, KF_NONE)
MR_KIND(444, PduTriggering, "PduTriggering", IElement, KF_NONE)
MR_KIND(445, PhysicalChannel, "PhysicalChannel", IElement, KF_NONE)
MR_KIND(446, CommunicationCluster, "CommunicationCluster", IElement, KF_PACKAGEABLE)
MR_KIND(447, OperationSignalGroupMapping, "ClientServerToSignalGroupMapping", IElement, KF_NONE)
// An ECU of a system description (the ECU of an ECU extract is one of its system's elements).
MR_KIND(448, EcuInstance, "EcuInstance", IElement, KF_PACKAGEABLE)
// A runnable's wait for an event (WAIT-POINTS), with its timeout; AUTOSAR's own, the program's id.
MR_KIND(460, WaitPoint, "WaitPoint", IElement, KF_NONE)
// The pairs of the client/server, trigger and mode interface mappings (AUTOSAR's own, the
// program's ids): an operation pair with its argument pairs, a trigger pair, the mode group pair.
MR_KIND(461, OperationMapping, "ClientServerOperationMapping", IElement, KF_NONE)
MR_KIND(462, TriggerMapping, "TriggerMapping", IElement, KF_NONE)
MR_KIND(463, ModeGroupMapping, "ModeDeclarationGroupPrototypeMapping", IElement, KF_NONE)
// Where a runnable takes the result of one of its asynchronous server calls
// (ASYNCHRONOUS-SERVER-CALL-RESULT-POINTS): what an asynchronous server call returns event names.
// AUTOSAR's own, the program's id.
MR_KIND(464, AsyncServerCallResultPoint, "AsynchronousServerCallResultPoint", IElement, KF_NONE)
#undef MR_KIND
